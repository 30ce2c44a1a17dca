#pragma once

/// Access to the process environment.
class Sova_Env
{
public:
    /// The variable's text, or null when it is unset.
    static const char* GetEnv(const char* name);
};

// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

class QObject;

namespace KivDravoViewer {

/// Deletes \a object on a thread of its own, for objects whose freeing takes
/// as long as a layout (a large document's model, a filter's mapping). The
/// object must be connected to nothing and reach nothing of the caller's
/// thread. Called on the application's thread; the application waits for
/// these threads as it ends, so that none runs past it.
void freeAside(QObject* object);

} // namespace KivDravoViewer

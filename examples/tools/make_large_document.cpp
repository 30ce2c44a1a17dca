// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Writes a large contents document: N module sets, each with 8 variables and
// 9 nested register sets of 8 variables, so 10 rows a module set (N = 10,000
// gives 100,000 rows, about 57 MB). Every cell kind appears: header texts,
// text boxes, drop-down lists, check boxes, buttons and plain values.
//
// With --displaced the document has as many rows, all of them top-level
// register sets: 5 N sets with the row indexes 0 … 5 N - 1, then 5 N more
// with the same row indexes, each of which displaces the earlier set that
// has its index.
//
//   kivdravo-make-document [--displaced] N [FILE]
//
// Without FILE the document goes to standard output.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

const int kRegisters = 9;

void variable(std::ostream& out, int depth, const char* header, const char* type, const std::string& value)
{
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << "<VARIABLE VIEWDISP=\"" << header << "\"";
    if (*type)
        out << " VIEWTYPE=\"" << type << "\"";
    out << " VALUE=\"" << value << "\"/>\n";
}

std::string hex(unsigned long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%08lX", value);
    return text;
}

void writeRegister(std::ostream& out, int depth, const std::string& rid, long rowIndex, const std::string& owner)
{
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    const long reg = rowIndex % kRegisters;
    out << indent << "<SET ID=\"r" << rid << "\" ROW_INDEX=\"" << rowIndex << "\">\n";
    variable(out, depth + 1, "Name", "TEXTBOX", "Register " + std::to_string(rowIndex));
    variable(out, depth + 1, "Value", "DROPDOWN", std::to_string(reg * 7 % 16));
    variable(out, depth + 1, "Enabled", "CHECKBOX", reg % 2 ? "TRUE" : "FALSE");
    variable(out, depth + 1, "Unit", "", "bits");
    variable(out, depth + 1, "Action", "BUTTON", "Reset");
    variable(out, depth + 1, "Access", "DROPDOWN", reg % 3 ? "RO" : "RW");
    variable(out, depth + 1, "Reset", "TEXTBOX", hex(static_cast<unsigned long>(reg) * 0x11ul));
    variable(out, depth + 1, "Description", "", "Register " + std::to_string(rowIndex) + " of " + owner);
    out << indent << "</SET>\n";
}

void writeModule(std::ostream& out, int module)
{
    const std::string id = std::to_string(module);
    const unsigned long base = 0x40000000ul + static_cast<unsigned long>(module) * 0x1000ul;
    out << "  <SET CLASS=\"MODULE\" ID=\"m" << id << "\" NAME=\"Module " << id << "\">\n";
    variable(out, 2, "Name", "HEADER", "Module " + id);
    variable(out, 2, "Value", "TEXTBOX", hex(base));
    variable(out, 2, "Enabled", "CHECKBOX", module % 3 ? "TRUE" : "FALSE");
    variable(out, 2, "Unit", "", "module");
    variable(out, 2, "Action", "BUTTON", "Configure");
    variable(out, 2, "Access", "DROPDOWN", "RW");
    variable(out, 2, "Reset", "TEXTBOX", hex(0));
    variable(out, 2, "Description", "", "Generated module number " + id);
    for (int reg = 0; reg < kRegisters; ++reg)
        writeRegister(out, 2, id + "." + std::to_string(reg), reg, "module " + id);
    out << "  </SET>\n";
}

} // namespace

int main(int argc, char** argv)
{
    const char* program = argv[0];
    const bool displaced = argc > 1 && std::string(argv[1]) == "--displaced";
    if (displaced) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: " << program << " [--displaced] MODULES [FILE]\n";
        return 2;
    }
    char* end = nullptr;
    const long modules = std::strtol(argv[1], &end, 10);
    if (!end || *end || modules < 0 || modules > 10000000) {
        std::cerr << program << ": not a module count: " << argv[1] << "\n";
        return 2;
    }
    std::ofstream file;
    if (argc == 3) {
        file.open(argv[2], std::ios::binary);
        if (!file) {
            std::cerr << program << ": cannot write " << argv[2] << "\n";
            return 1;
        }
    }
    std::ostream& out = argc == 3 ? static_cast<std::ostream&>(file) : std::cout;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SET CLASS=\"DESIGN\" NAME=\"Generated\">\n";
    if (displaced) {
        const long half = modules * (kRegisters + 1) / 2;
        for (long pass = 0; pass < 2; ++pass)
            for (long row = 0; row < half; ++row)
                writeRegister(out, 1, std::to_string(pass) + "." + std::to_string(row), row,
                              pass ? "the later half" : "the displaced half");
    } else {
        for (long module = 0; module < modules; ++module)
            writeModule(out, static_cast<int>(module));
    }
    out << "</SET>\n";
    out.flush();
    return out ? 0 : 1;
}

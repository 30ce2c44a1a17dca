// Writes a large contents document: N module sets, each with nested rows.
//
//   kivdravo-make-document N [FILE]     (N module sets; about 10 rows each)
//
// Without FILE the document goes to standard output.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

void variable(std::ostream& out, int depth, const char* header, const char* type, const std::string& value)
{
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << "<VARIABLE VIEWDISP=\"" << header
        << "\" VIEWTYPE=\"" << type << "\" VALUE=\"" << value << "\"/>\n";
}

void writeModule(std::ostream& out, int module)
{
    const std::string id = std::to_string(module);
    out << "  <SET CLASS=\"MODULE\" ID=\"m" << id << "\" NAME=\"Module " << id << "\">\n";
    variable(out, 2, "Name", "HEADER", "Module " + id);
    variable(out, 2, "Value", "TEXTBOX", "0x" + std::to_string(1000 + module));
    for (int group = 0; group < 3; ++group) {
        const std::string gid = id + "." + std::to_string(group);
        out << "    <SET CLASS=\"GROUP\" ID=\"g" << gid << "\">\n";
        variable(out, 3, "Name", "HEADER", "Group " + gid);
        for (int leaf = 0; leaf < 2; ++leaf) {
            const std::string lid = gid + "." + std::to_string(leaf);
            out << "      <SET ID=\"p" << lid << "\">\n";
            variable(out, 4, "Name", "TEXTBOX", "Parameter " + lid);
            variable(out, 4, "Value", "DROPDOWN", std::to_string(leaf));
            variable(out, 4, "Enabled", "CHECKBOX", leaf ? "TRUE" : "FALSE");
            out << "      </SET>\n";
        }
        out << "    </SET>\n";
    }
    out << "  </SET>\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: " << argv[0] << " MODULES [FILE]\n";
        return 2;
    }
    char* end = nullptr;
    const long modules = std::strtol(argv[1], &end, 10);
    if (!end || *end || modules < 0 || modules > 10000000) {
        std::cerr << argv[0] << ": not a module count: " << argv[1] << "\n";
        return 2;
    }
    std::ofstream file;
    if (argc == 3) {
        file.open(argv[2], std::ios::binary);
        if (!file) {
            std::cerr << argv[0] << ": cannot write " << argv[2] << "\n";
            return 1;
        }
    }
    std::ostream& out = argc == 3 ? static_cast<std::ostream&>(file) : std::cout;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SET CLASS=\"DESIGN\" NAME=\"Generated\">\n";
    for (long module = 0; module < modules; ++module)
        writeModule(out, static_cast<int>(module));
    out << "</SET>\n";
    out.flush();
    return out ? 0 : 1;
}

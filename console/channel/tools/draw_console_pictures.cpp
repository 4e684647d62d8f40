// Writes the drawing of every console picture into a folder, as console/channel/images holds
// them: draw_console_pictures <folder>. Files of the same name are replaced, others left alone.
#include "console_pictures.h"
#include "support/stdstringx.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argc > 0 ? argv[0] : "draw_console_pictures");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    // The pictures are looked up without regard to case: two names that differ only in case
    // would be one file.
    std::set<std::string> written;
    for (const console_pictures::Picture& picture : console_pictures::ConsolePictures()) {
        if (!written.insert(to_lower(picture.name)).second) {
            std::fprintf(stderr, "%s is in the table twice\n", picture.name.c_str());
            return 1;
        }
        const std::filesystem::path path = folder / (picture.name + ".svg");
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << console_pictures::DrawPicture(picture);
        file.close();
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

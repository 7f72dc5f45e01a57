// What a start of the game reads from content/, checked before it is needed.
//
// loadStartContent is the game's own start: the player tables and loading tips, the hero roster
// with what a battle needs of it (three heroes of distinct names), a card that deals damage for
// every unit of the roster, creatures included (else a battle could go on for ever), and the skin
// sheets.
// checkContent (glyphwrights --check-content) loads every template of every folder, subfolders
// included, one file at a time so that each broken file is reported, and then runs the same
// start. Every problem names the file and the key.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace plat {
class TemplateLibrary;
}

// Throws plat::ContentError at the first problem.
void loadStartContent(plat::TemplateLibrary& templates);

struct ContentReport {
    struct Folder {
        std::string name;
        std::size_t templates = 0;
    };
    std::vector<Folder> folders;        // every template folder, in name order
    std::vector<std::string> problems;  // one line each, naming the file and the key
};

ContentReport checkContent(plat::TemplateLibrary& templates);

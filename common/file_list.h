#pragma once
// The files a file list shows: the regular files of one directory whose names
// match a mask, in name order. The migration window's list and
// `porter-cli migrate --mask` both come here, so the same mask picks the same
// files, in the same order, in either.
//
// A mask holds wildcard patterns separated by ';' ("*.pas;*.dfm"), blanks around
// them ignored. "*" and "*.*" mean every file, as Delphi users expect, even a
// name without a dot. In a pattern, '*' stands for any run of characters, '?'
// for one character and "[...]" for one character of a set ("[!...]" or "[^...]"
// for one outside it, "a-z" for a range); a backslash is an ordinary character.
// Matching ignores the case of ASCII letters, because Delphi projects come from
// a file system that does: "*.dfm" shows Unit1.DFM. A mask without any pattern
// shows nothing.

#include <string>
#include <string_view>
#include <vector>

#include "common/disk.h"

namespace porter {

// Whether name matches one of the mask's patterns.
bool matchesFileMask(std::string_view name, std::string_view mask);

// The order of a list: the ASCII letters' case ignored, so that Unit1.PAS sits
// next to unit2.pas; names that differ only in case by their bytes.
bool fileListBefore(std::string_view a, std::string_view b);

// The names (without directory) of the files of directory that match mask, in
// list order. Subdirectories are not entered; a symbolic link counts as the file
// it points to; hidden files (a name starting with '.'), dangling links, pipes
// and devices are left out. Raises FileError naming the directory when it is
// not one, or its listing is cut short.
std::vector<std::string> listShownFiles(const std::string& directory, std::string_view mask,
                                        Disk& disk = realDisk());

}  // namespace porter

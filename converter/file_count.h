#pragma once
// How many files a walk of ConvertirDir will hand to the rewriters, for a
// progress bar: the units and form files of the tree, walked as the driver
// walks it (each real directory once, links leading out of the tree left
// out). It lists the directories and reads no file, so it costs a small part
// of the run it announces.

#include <string>

namespace porter::converter {

long countFilesToConvert(const std::string& directory);

}  // namespace porter::converter

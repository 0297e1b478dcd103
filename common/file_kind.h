#pragma once
// Which kind of project file a path names, decided from the path alone, never
// from the content.

#include <string_view>

namespace porter {

// True when ext (lower case, dot included) starts within the last three
// positions where it fits in the ASCII-lower-cased path, that is when it is
// followed by zero, one or two more characters: Form1.DFM, Form1.dfm~ and
// Form1.dfmx hold ".dfm"; Unit1.pas.bak does not hold ".pas".
bool hasExtensionNearEnd(std::string_view path, std::string_view ext);

enum class FileKind { Form, Pascal, Project, Other };

// Form (".dfm" or ".lfm"), else Pascal (".pas"), else Project (".dpr"), else Other.
FileKind fileKindOf(std::string_view path);
inline bool isFormFile(std::string_view path) { return fileKindOf(path) == FileKind::Form; }

}  // namespace porter

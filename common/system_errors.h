#pragma once
// The system's reasons for a failed read or write, as a French sentence ends
// them: "écriture impossible : disque plein". The C library gives them in the
// locale's language, which on most systems is English, inside a French
// message; the common ones are said here, the rare ones left to the library.

#include <string>

namespace porter {

// The reason an errno value gives, in French for the common ones.
std::string systemErrorText(int err);

}  // namespace porter

// The whole-text replacement list on a large generated source, for
// bench/sed_compare.sh, which runs GNU sed with the same rows next to it.
//
//   migration_bench generate OUT [MEGABYTES]   writes a source of Pascal and form lines
//   migration_bench sed-script OUT             writes the rows as sed -E commands s/OLD/NEW/gI
//   migration_bench replace IN OUT [row-by-row]
//       applies the list to IN, writes OUT, prints the seconds spent replacing

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "common/file_io.h"
#include "common/substitution.h"
#include "migrator/replacement_list.h"

namespace {

using porter::migrator::replacementList;

// Ordinary lines of a unit and a form, with one old name out of the list every
// few lines, so that over the whole file every row finds text to replace.
std::string generate(std::size_t bytes) {
    const char* const kPlain[] = {
        "procedure TForm1.Button1Click(Sender: TObject);",
        "var i, n: Integer; s: string;",
        "begin",
        "  for i := 0 to ComboBox1.Items.Count - 1 do",
        "    if Pos(Edit1.Text, ComboBox1.Items[i]) > 0 then Inc(n);",
        "  Caption := Format('%d elements trouves', [n]);",
        "end;",
        "  object Label1: TStaticText",
        "    Left = 16",
        "    Top = 24",
        "    Width = 120",
        "    Caption = 'Nom du client'",
        "  end",
        "  // Calcule le total des lignes de la commande avant la validation.",
        "  Result := Query1.FieldByName('MONTANT').AsFloat * 1.2;",
    };
    std::string text;
    text.reserve(bytes + 256);
    std::size_t row = 0;
    std::size_t line = 0;
    while (text.size() < bytes) {
        for (const char* plain : kPlain) {
            text += plain;
            text += '\n';
        }
        const auto& r = replacementList()[row++ % replacementList().size()];
        text += "  x" + std::to_string(line++) + " := ";
        text += r.oldText;
        text += ".Value; // ";
        text += r.oldText;
        text += '\n';
    }
    return text;
}

// sed -E: every character that means something to an extended regular
// expression is escaped in the old text; '&', '\' and the delimiter in the new.
std::string sedScript() {
    std::string script;
    for (const auto& row : replacementList()) {
        script += "s/";
        for (const char c : row.oldText) {
            if (std::string_view("\\/.[]*^$?+(){}|").find(c) != std::string_view::npos) script += '\\';
            script += c;
        }
        script += '/';
        for (const char c : row.newText) {
            if (c == '\\' || c == '&' || c == '/') script += '\\';
            script += c;
        }
        script += "/gI\n";
    }
    return script;
}

int usage() {
    std::cerr << "usage: migration_bench generate OUT [MEGABYTES] | sed-script OUT | replace IN OUT [row-by-row]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    try {
        if (mode == "generate") {
            const double megabytes = argc > 3 ? std::atof(argv[3]) : 10.0;
            porter::writeFileAtomic(argv[2], generate(static_cast<std::size_t>(megabytes * 1024 * 1024)));
        } else if (mode == "sed-script") {
            porter::writeFileAtomic(argv[2], sedScript());
        } else if (mode == "replace" && argc >= 4) {
            std::string text = porter::readFile(argv[2]);
            const bool rowByRow = argc > 4 && std::string(argv[4]) == "row-by-row";
            const auto start = std::chrono::steady_clock::now();
            if (rowByRow) {
                porter::applySubstitutions(text, replacementList());
            } else {
                porter::migrator::applyReplacementList(text);
            }
            const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
            porter::writeFileAtomic(argv[3], text);
            std::printf("%.3f\n", spent.count());
        } else {
            return usage();
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}

// The French help of porter-cli: the wrapping and the translation of usage
// errors on their own, then what a user sees from the built program.

#include "cli/help_format.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_test_support.h"

namespace {

using porter::cli::frenchUsageError;
using porter::cli::wrapText;
using porter::cli_test::CliOptions;
using porter::cli_test::CliRun;

// Each row carries a name that is printed when it fails, since the wrapped texts alone would be
// hard to tell apart.
TEST(WrapText, BreaksAtBlanksCountingCharactersNotBytes) {
    struct Row {
        const char* name;
        const char* text;
        std::size_t width, indent;
        const char* wrapped;
    };
    // Widths sit on the limit. "un deux trois" has 13 columns, so 13 holds it and 12 does not;
    // "été été été" has 11 columns but 17 bytes, so counting bytes would break it. At 13, "N'écrit
    // rien" would fit alone (12), but "rien ;" moves as one word because with the mark it makes
    // 14.
    const Row rows[] = {
        {"fits", "un deux trois", 13, 0, "un deux trois"},
        {"breaks before the word that overflows", "un deux trois", 12, 0, "un deux\ntrois"},
        {"accented letters take one column each", "été été été", 11, 0, "été été été"},
        {"continuation lines indented", "un deux trois quatre", 9, 2, "un deux\n  trois\n  quatre"},
        {"a word wider than the line stays whole", "a /un/chemin/très/long b", 8, 0, "a\n/un/chemin/très/long\nb"},
        {"a colon never starts a line", "le statut : 1", 10, 0, "le\nstatut : 1"},
        {"a semicolon neither", "N'écrit rien ; affiche", 13, 0, "N'écrit\nrien ;\naffiche"},
        {"line breaks of the text kept", "un\ndeux trois", 20, 2, "un\n  deux trois"},
        {"blanks collapse", "  un   deux ", 20, 0, "un deux"},
    };
    for (const Row& r : rows) EXPECT_EQ(wrapText(r.text, r.width, r.indent), r.wrapped) << r.name;
}

// Calls the translation directly, without CLI11, so the English wordings in the rows must match
// those the library produces.
TEST(FrenchUsageError, TranslatesCli11sMessages) {
    struct Row {
        const char* english;
        const char* french;
    };
    // The path "/a: b" has a colon of its own: it must stay untouched, because the blank is added
    // at the first colon at most. The last row matches no entry and must come back unchanged.
    const Row rows[] = {
        {"DIR is required", "DIR est obligatoire"},
        {"The following argument was not expected: --bogus", "argument inattendu : --bogus"},
        {"The following arguments were not expected: a b", "arguments inattendus : a b"},
        {"DIR: Directory does not exist: /a: b", "DIR : répertoire introuvable : /a: b"},
        {"DIR: Directory is actually a file: /etc/passwd", "DIR : ce n'est pas un répertoire : /etc/passwd"},
        {"--mask: 1 required TEXT missing", "--mask : valeur manquante"},
        {"--revision: latest not in {current,earlier}", "--revision : latest ne fait pas partie de {current,earlier}"},
        {"Something else entirely", "Something else entirely"},
    };
    for (const Row& r : rows) EXPECT_EQ(frenchUsageError(r.english), r.french);
}

// Sets the width through the environment of the program being run, not of the test itself. A value
// that holds no number leaves the program to its other sources.
CliRun runWithColumns(const std::vector<std::string>& args, const std::string& columns) {
    CliOptions options;
    options.environment = {{"COLUMNS", columns}};
    return porter::cli_test::runPorterCli(args, options);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the '\n' and gives no extra line after a final one, but blank lines inside the
    // text stay as empty strings.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The text as one line, runs of blanks and line breaks made one blank: what
// reads the same whatever the wrapping.
std::string flattened(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n';
        // Leading blanks vanish because out is still empty, and later runs shrink to one: "a\n
        // b" gives "a b". A single blank can remain at the end.
        if (!blank) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    return out;
}

// Counts as the formatter does, bytes that continue a UTF-8 character left out; the formatter's
// own function is local to its source file and cannot be called from here.
std::size_t columnsOf(const std::string& line) {
    return static_cast<std::size_t>(std::count_if(
        line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The same text is expected on both calls, but on standard error with status 2 when the subcommand
// is missing and on standard output with status 0 when help was asked for.
TEST(PorterCliHelp, NoSubcommandIsAUsageErrorShowingTheHelp) {
    const CliRun bare = runWithColumns({}, "");
    const CliRun asked = runWithColumns({"--help"}, "");
    EXPECT_EQ(bare.status, 2);
    EXPECT_EQ(bare.out, "");
    EXPECT_EQ(asked.status, 0);
    EXPECT_EQ(asked.err, "");
    // Compared whole, so the error case may add no line of its own before or after the help.
    EXPECT_EQ(bare.err, asked.out);
    EXPECT_NE(bare.err.find("Utilisation : "), std::string::npos) << bare.err;
    EXPECT_NE(bare.err.find("Sous-commandes :"), std::string::npos) << bare.err;
    EXPECT_NE(bare.err.find("--version"), std::string::npos) << bare.err;
}

// The subcommands the main help lists, each as "  name   description".
std::vector<std::string> subcommandsListed(const std::string& help) {
    std::vector<std::string> names;
    bool listing = false;
    for (const std::string& line : linesOf(help)) {
        // Option rows are indented by two blanks as well, so names are taken after the heading
        // only. A third blank marks a wrapped description, which is not a name.
        if (line == "Sous-commandes :") listing = true;
        else if (listing && line.rfind("  ", 0) == 0 && line[2] != ' ')
            names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return names;
}

// The words of a text: runs of letters, digits, '_' and bytes of UTF-8
// sequences ("RÉPERTOIRE" is one word, "FILE1" another).
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        // isalnum is undefined for negative values, which a plain char can hold for bytes of
        // accented letters.
        const auto u = static_cast<unsigned char>(c);
        // Whole words are needed because "TEXTE" contains "TEXT": a plain search would report the
        // French name as English.
        if (std::isalnum(u) != 0 || c == '_' || u >= 0x80) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // Makes the moved-from word empty again before the next letter is added.
            word.clear();
        }
    }
    // A text that ends in a letter has no separator to close its last word.
    if (!word.empty()) words.push_back(word);
    return words;
}

// Every help, at the terminal's width (COLUMNS here, since the tests run
// without a terminal), in French down to CLI11's own options, headings and
// argument names.
TEST(PorterCliHelp, EveryHelpIsFrenchAndFitsTheWidth) {
    struct Width {
        std::string columns;
        std::size_t limit;  // the width used
    };
    // The last two rows pass the bounds: 500 is brought down to 120 and 10 up to 40. The first has
    // no number to offer, so the default of 80 applies.
    const Width widths[] = {{"", 80}, {"52", 52}, {"100", 100}, {"500", 120}, {"10", 40}};
    std::vector<std::vector<std::string>> calls = {{"--help"}};
    // The names come from the program's own listing, so the calls below follow what it offers.
    const std::vector<std::string> subcommands = subcommandsListed(runWithColumns({"--help"}, "").out);
    // Order counts too. A subcommand added, removed or moved has to be changed here as well.
    EXPECT_EQ(subcommands,
              (std::vector<std::string>{"merge-po", "convert", "lfm", "migrate", "form-text", "check", "lazarus", "help"}));
    for (const std::string& sub : subcommands) calls.push_back({sub, "--help"});
    // Looked for anywhere in the output, unlike the list below, which is compared word by word.
    const char* english[] = {"Usage", "Print this", "Display program", "Positionals", "Subcommands", "Needs",
                             "Excludes"};
    // CLI11's placeholders, and English argument names.
    const std::vector<std::string> englishWords = {
        "SUBCOMMAND", "REQUIRED", "TEXT", "INT", "UINT", "FLOAT", "NUMBER", "BOOLEAN", "DIR", "FILE", "FILE1",
        "FILE2", "PATH", "FORMFILE", "MASK", "OUTPUT", "existing"};
    // Five widths and nine calls (the main help and eight subcommands) make 45 runs when the
    // listing is as expected.
    for (const Width& w : widths) {
        for (const std::vector<std::string>& call : calls) {
            SCOPED_TRACE("COLUMNS=" + w.columns + " " + call.front());
            const CliRun run = runWithColumns(call, w.columns);
            // Stops the test at once, since the checks below have no meaning on the output of a
            // failed run.
            ASSERT_EQ(run.status, 0);
            // Flattened first, because at 40 columns the description of this option wraps.
            EXPECT_NE(flattened(run.out).find("-h,--help Affiche cette aide et quitte"), std::string::npos) << run.out;
            for (const char* word : english)
                EXPECT_EQ(run.out.find(word), std::string::npos) << word << "\n" << run.out;
            for (const std::string& word : wordsOf(run.out)) {
                EXPECT_EQ(std::find(englishWords.begin(), englishWords.end(), word), englishWords.end())
                    << word << "\n" << run.out;
            }
            std::size_t widest = 0;
            for (const std::string& line : linesOf(run.out)) {
                // Only a single word (the program's path) may overflow.
                const bool oneWord = line.find(' ', line.find_first_not_of(' ')) == std::string::npos;
                // A blank line counts as one word here: both searches give npos.
                if (!oneWord) {
                    EXPECT_LE(columnsOf(line), w.limit) << line;
                }
                // A line with the program's path can be long at any setting, so it may not serve
                // as proof that the width is used.
                if (line.find(PORTER_CLI) == std::string::npos) widest = std::max(widest, columnsOf(line));
            }
            // The width is used, not only respected: the long descriptions fill
            // it (the top-level help gives one line per subcommand).
            if (call.size() > 1) {
                // With a limit of 80 the widest line must have at least 69 columns. The slack
                // leaves room for a word that did not fit.
                EXPECT_GT(widest, w.limit - 12) << run.out;
            }
        }
    }
    // The version text is looked for in the main help alone, after the loop.
    const CliRun root = runWithColumns({"--help"}, "");
    EXPECT_NE(flattened(root.out).find("--version Affiche la version du programme et quitte"), std::string::npos)
        << root.out;
}

// Checks the whole of standard error, so both lines count: what went wrong, and which help to
// read.
TEST(PorterCliHelp, UsageErrorsInFrenchPointToTheRightHelp) {
    struct Row {
        std::vector<std::string> args;
        std::string err;
    };
    // A wrong word gets three treatments: an unknown subcommand at the top or after "help", an
    // unknown option wherever it begins with '-', and an unexpected argument once a subcommand has
    // taken its own. "--bogus=1" is reported with its value, and "help bogus" points to the main
    // help rather than to that of "help".
    const Row rows[] = {
        {{"migrate"}, "porter-cli : RÉPERTOIRE est obligatoire\nVoir « porter-cli migrate --help ».\n"},
        {{"--bogus"}, "porter-cli : option inconnue : --bogus\nVoir « porter-cli --help ».\n"},
        {{"bogus"}, "porter-cli : sous-commande inconnue : bogus\nVoir « porter-cli --help ».\n"},
        {{"help", "bogus"}, "porter-cli : sous-commande inconnue : bogus\nVoir « porter-cli --help ».\n"},
        {{"convert", "x", "--bogus"}, "porter-cli : option inconnue : --bogus\nVoir « porter-cli convert --help ».\n"},
        {{"check", "--bogus=1", "x"}, "porter-cli : option inconnue : --bogus=1\nVoir « porter-cli check --help ».\n"},
        {{"lfm", "-z", "x"}, "porter-cli : option inconnue : -z\nVoir « porter-cli lfm --help ».\n"},
        {{"merge-po", "a", "b", "c", "-o", "x"},
         "porter-cli : argument inattendu : c\nVoir « porter-cli merge-po --help ».\n"},
        {{"migrate", "--mask", "", "."},
         "porter-cli : --mask : masque vide : donner par exemple \"*.pas;*.dfm\" ou \"*\"\n"
         "Voir « porter-cli migrate --help ».\n"},
        {{"migrate", "--mask", " ; ", "."},
         "porter-cli : --mask : masque vide : donner par exemple \"*.pas;*.dfm\" ou \"*\"\n"
         "Voir « porter-cli migrate --help ».\n"},
        {{"convert", "--revision", "latest", "x"},
         "porter-cli : --revision : latest ne fait pas partie de {current,earlier}\n"
         "Voir « porter-cli convert --help ».\n"},
    };
    for (const Row& r : rows) {
        const CliRun run = runWithColumns(r.args, "");
        // Every row is a usage error, so the status is 2 and not the 1 of a failed run.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, r.err);
    }
}

// The top-level help: the usage line names the program as users call it,
// whatever path started it, and each subcommand has one line, the first of
// its own help; the paragraphs are left to each subcommand's --help, which
// "porter-cli help SOUS-COMMANDE" prints too.
TEST(PorterCliHelp, TopLevelHelpGivesOneLinePerSubcommandAndHelpGivesEachOnesHelp) {
    const CliRun top = runWithColumns({"--help"}, "");
    ASSERT_EQ(top.status, 0);
    // Searching backwards from position 0 can match at the start only, so this tests a prefix. The
    // brackets show that the subcommand is optional to the parser, even though a bare call ends as
    // a usage error.
    EXPECT_EQ(top.out.rfind("Utilisation : porter-cli [OPTIONS] [SOUS-COMMANDE]\n", 0), 0u) << top.out;
    EXPECT_EQ(top.out.find(PORTER_CLI), std::string::npos) << top.out;
    const std::vector<std::string> lines = linesOf(top.out);
    const auto heading = std::find(lines.begin(), lines.end(), "Sous-commandes :");
    // Must stop here on failure: the next line steps past the heading and would go beyond the end.
    ASSERT_NE(heading, lines.end()) << top.out;
    // Takes what follows the heading; the blank lines that close the help are then dropped so that
    // they do not count as rows.
    std::vector<std::string> rows(heading + 1, lines.end());
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    const std::vector<std::string> names = subcommandsListed(top.out);
    // As many lines as names means that no description wrapped onto a second line. It also makes
    // the shared index below valid for both lists.
    ASSERT_EQ(rows.size(), names.size()) << top.out;
    EXPECT_EQ(runWithColumns({"help"}, "").out, top.out);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const std::string& row = rows[i];
        // The summary on the next line is cut at an offset based on the name, which holds only if
        // the row starts with it.
        ASSERT_EQ(row.rfind("  " + names[i] + " ", 0), 0u) << row;
        // Skips the two blanks, the name and the padding. For "check" the search starts at 7 and
        // stops at the first letter of the description.
        const std::string summary = row.substr(row.find_first_not_of(' ', names[i].size() + 2));
        const CliRun own = runWithColumns({names[i], "--help"}, "");
        const CliRun viaHelp = runWithColumns({"help", names[i]}, "");
        EXPECT_EQ(own.status, 0);
        EXPECT_EQ(viaHelp.status, 0);
        // Both ways of asking must print the same text, to the byte.
        EXPECT_EQ(viaHelp.out, own.out);
        // The closing blank makes sure that the name ends there and is not the start of a longer
        // one.
        EXPECT_EQ(own.out.rfind("Utilisation : porter-cli " + names[i] + " ", 0), 0u) << own.out;
        // The line the listing gives, then the subcommand's paragraph.
        EXPECT_NE(own.out.find("\n" + summary + "\n\n"), std::string::npos) << own.out;
        // Far more than its line in the listing (a fraction of the top-level
        // help would shrink with every subcommand added).
        EXPECT_GT(own.out.size(), 3 * row.size()) << own.out;
    }
    // A word from the longer paragraphs, used as a sign that they have not slipped into the main
    // help.
    EXPECT_EQ(top.out.find("Statut"), std::string::npos) << "the paragraphs are the subcommands' own";
}

// Which rule set convert applies, said where a user looks for it.
TEST(PorterCliHelp, ConvertHelpSaysWhichRulesRun) {
    // Flattened so that the sentences can be found whole, wherever the wrapping cut them.
    const std::string help = flattened(runWithColumns({"convert", "--help"}, "").out);
    for (const char* said : {"Les règles sont par défaut les actuelles (conversion complète)",
                             "--revision earlier applique les anciennes (renommages seuls), celles que la fenêtre "
                             "porter-tree applique"})
        EXPECT_NE(help.find(said), std::string::npos) << said << "\n" << help;
}

}  // namespace

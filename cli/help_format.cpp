/*
 * Builds French help text for a CLI11 program and rewrites its usage errors. CLI11 calls the
 * formatter's make_help, which joins the pieces made by the other overrides; their text goes
 * through breakLines, either by wrapText for full-width paragraphs or by twoColumns for rows with
 * a name and a description. The line width is chosen once, passed to useFrenchHelp and kept in the
 * formatter, and the name column is derived from it. Errors take another path: a callback set by
 * useFrenchHelp translates the message and adds the help command to run.
 */
#include "cli/help_format.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace porter::cli {
namespace {

// Taken when neither COLUMNS nor a terminal gives a width; it lies within the two bounds below, so
// clamping leaves it alone.
constexpr std::size_t kDefaultWidth = 80;
constexpr std::size_t kMinWidth = 40;
constexpr std::size_t kMaxWidth = 120;

// Characters on screen: UTF-8 continuation bytes take no column of their own.
std::size_t columns(std::string_view s) {
    // A continuation byte has the form 10xxxxxx, so masking with 0xC0 leaves 0x80. "été" is five
    // bytes: each "é" is 0xC3 0xA9, of which the first is counted and the second is not, giving 3.
    // The cast matters because char may be signed.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Matches a mark standing alone between blanks. In "a:" the mark already belongs to its word, and
// "?!" counts as an ordinary word.
bool isHighPunctuation(std::string_view word) {
    return word == ":" || word == ";" || word == "!" || word == "?";
}

// The words of one paragraph; a high punctuation mark stays with the word before
// it, the blank between them included, as French typography wants.
std::vector<std::string> wordsOf(std::string_view paragraph) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < paragraph.size()) {
        // After the last word find gives npos, which min brings down to the size; start then
        // passes the end and the loop stops.
        const std::size_t end = std::min(paragraph.find(' ', start), paragraph.size());
        const std::string_view word = paragraph.substr(start, end - start);
        // Two blanks in a row, or a leading one, give an empty word here; skipping it is what
        // collapses runs of blanks.
        if (!word.empty()) {
            // "le statut : 1" gives "le", "statut :" and "1". Since the mark is now inside the
            // word, breakLines cannot part them. A mark that opens the paragraph has nothing to
            // join and becomes a word itself.
            if (isHighPunctuation(word) && !words.empty()) words.back().append(" ").append(word);
            else words.emplace_back(word);
        }
        start = end + 1;
    }
    return words;
}

// Lines of at most firstWidth characters for the first, restWidth for the others.
std::vector<std::string> breakLines(std::string_view text, std::size_t firstWidth, std::size_t restWidth) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The test is <= and not <, so an empty text still gives one empty line, and a text ending in
    // '\n' gives an empty last line.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line;
        for (const std::string& word : wordsOf(text.substr(start, end - start))) {
            // The first width serves the first line of the whole result; a paragraph that starts
            // after a '\n' already uses restWidth.
            const std::size_t limit = lines.empty() ? firstWidth : restWidth;
            // The 1 is the blank that would join the word. "un deux" (7) and "trois" (5) make 13,
            // which fits a limit of 13 and breaks at 12. An empty line takes its word whatever the
            // length, so an overlong word stays whole and no empty line is pushed before it.
            if (!line.empty() && columns(line) + 1 + columns(word) > limit) {
                lines.push_back(std::move(line));
                // A moved-from string has an unspecified value, so it must be cleared before it is
                // filled again.
                line.clear();
            }
            if (!line.empty()) line += ' ';
            line += word;
        }
        // Pushed even when empty, which keeps the blank lines between paragraphs.
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// CLI11's group headings, type names and markers, and their French.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kHeadings{{
    {"Options", "Options"},
    {"Positionals", "Arguments"},
    {"Subcommands", "Sous-commandes"},
}};
// Looked up by whole text, not by prefix, hence separate rows for the forms of PATH with a suffix
// in brackets.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kTypeNames{{
    {"TEXT", "TEXTE"},
    {"INT", "ENTIER"},
    {"UINT", "ENTIER"},
    {"FLOAT", "RÉEL"},
    {"NUMBER", "NOMBRE"},
    {"BOOLEAN", "BOOLÉEN"},
    {"DIR", "RÉPERTOIRE"},
    {"FILE", "FICHIER"},
    {"PATH", "CHEMIN"},
    {"PATH(existing)", "CHEMIN"},
    {"PATH(non-existing)", "CHEMIN"},
}};

// A text without a row comes back as it is, so headings and type names already in French pass
// through. N is deduced, which lets tables of different lengths share the lookup.
template <std::size_t N>
std::string translated(std::string_view text,
                       const std::array<std::pair<std::string_view, std::string_view>, N>& rows) {
    for (const auto& [english, french] : rows)
        if (text == english) return std::string(french);
    return std::string(text);
}

// "TEXT:DIR" (a type and the kind of its check) gives "TEXTE:RÉPERTOIRE".
std::string frenchTypeName(std::string_view type) {
    // Start is 0 for the first piece and greater for later ones, so the colon goes between pieces
    // and not in front. "TEXT:DIR" is read as 0 to 4, then 5 to 8; start becomes 9 and the loop
    // ends.
    std::string out;
    std::size_t start = 0;
    while (start <= type.size()) {
        const std::size_t end = std::min(type.find(':', start), type.size());
        if (start > 0) out += ':';
        out += translated(type.substr(start, end - start), kTypeNames);
        start = end + 1;
    }
    return out;
}

// The overrides return text and change nothing. Those that give a block end it with a line break,
// which make_help counts on when it joins them.
class FrenchFormatter : public CLI::Formatter {
public:
    // At 80 the column is 30, at 120 it is still 30 (not 45), and at 40 it is 15. Being at most
    // three eighths of the width, it keeps the unsigned width_ - column in twoColumns from
    // wrapping below zero.
    explicit FrenchFormatter(std::size_t width) : width_(width) {
        // The names' column takes at most three eighths of the line.
        column_width(std::min<std::size_t>(30, width * 3 / 8));
    }

    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
        if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
        // The usage line first, as a reader of a usage error looks for it.
        const std::string description = make_description(app);
        // The usage already ends its line, so the "\n" before the description makes a blank line;
        // without a description both are left out.
        return make_usage(app, std::move(name)) + (description.empty() ? "" : "\n" + description) +
               make_positionals(app) + make_groups(app, mode) + make_subcommands(app, mode) + "\n" +
               make_footer(app);
    }

    std::string make_description(const CLI::App* app) const override {
        const std::string& desc = app->get_description();
        return desc.empty() ? std::string() : wrapText(desc, width_) + "\n";
    }

    std::string make_usage(const CLI::App* app, std::string name) const override {
        std::string usage = "Utilisation :";
        if (!name.empty()) usage += " " + name;
        // Shown as soon as one option is not positional; the positional arguments follow by name.
        if (!app->get_options([](const CLI::Option* o) { return o->nonpositional(); }).empty()) usage += " [OPTIONS]";
        for (const CLI::Option* o : app->get_options([](const CLI::Option* o) { return o->get_positional(); }))
            usage += " " + make_option_usage(o);
        // Disabled subcommands, and nameless ones, which CLI11 uses for option groups, do not call
        // for a marker.
        const bool hasSubcommands =
            !app->get_subcommands([](const CLI::App* s) { return !s->get_disabled() && !s->get_name().empty(); })
                 .empty();
        if (hasSubcommands) {
            const bool optional = app->get_require_subcommand_min() == 0;
            // A minimum of 0 and a maximum of 1 give "[SOUS-COMMANDE]"; a minimum of 1 and a
            // maximum of 2 give "SOUS-COMMANDES" without brackets.
            const bool several = app->get_require_subcommand_max() >= 2 && app->get_require_subcommand_min() <= 1;
            const std::string marker = several ? "SOUS-COMMANDES" : "SOUS-COMMANDE";
            usage += optional ? " [" + marker + "]" : " " + marker;
        }
        return wrapText(usage, width_, 4) + "\n";
    }

    std::string make_group(std::string group, bool isPositional, std::vector<const CLI::Option*> opts) const override {
        std::string out = "\n" + translated(group, kHeadings) + " :\n";
        for (const CLI::Option* opt : opts) out += make_option(opt, isPositional);
        return out;
    }

    std::string make_option(const CLI::Option* opt, bool isPositional) const override {
        // The name and its markers share the left column, so long markers can push the description
        // to the line below.
        return twoColumns(make_option_name(opt, isPositional) + make_option_opts(opt), make_option_desc(opt));
    }

    std::string make_option_opts(const CLI::Option* opt) const override {
        // A text set on the option itself replaces everything built below, the needs and
        // exclusions included.
        if (!opt->get_option_text().empty()) return " " + opt->get_option_text();
        std::string out;
        // A type size of 0 means that the option takes no value, so type, default, count and
        // OBLIGATOIRE are left out for it.
        if (opt->get_type_size() != 0) {
            // A positional argument's name is already what it takes ("CHEMIN").
            if (!opt->get_positional() && !opt->get_type_name().empty()) {
                out += " " + frenchTypeName(opt->get_type_name());
            }
            if (!opt->get_default_str().empty()) out += "=" + opt->get_default_str();
            // The vector maximum is CLI11's mark for "no upper limit" and is tested first; a
            // minimum of 2 under a smaller maximum gives " x 2".
            if (opt->get_expected_max() == CLI::detail::expected_max_vector_size) out += " ...";
            else if (opt->get_expected_min() > 1) out += " x " + std::to_string(opt->get_expected());
            if (opt->get_required()) out += " OBLIGATOIRE";
        }
        // From here on the parts apply to flags as well, so they stand outside the type size test.
        if (!opt->get_envname().empty()) out += " (variable " + opt->get_envname() + ")";
        if (!opt->get_needs().empty()) {
            out += " Requiert :";
            for (const CLI::Option* other : opt->get_needs()) out += " " + other->get_name();
        }
        if (!opt->get_excludes().empty()) {
            out += " Exclut :";
            for (const CLI::Option* other : opt->get_excludes()) out += " " + other->get_name();
        }
        return out;
    }

    std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode) const override {
        // Groups in the order their first subcommand was added.
        std::vector<std::string> groups;
        // The empty filter asks for all subcommands; the call without an argument would give those
        // found on the command line. A subcommand with no name or no group gets no row.
        for (const CLI::App* sub : app->get_subcommands({}))
            if (!sub->get_name().empty() && !sub->get_group().empty() &&
                std::find(groups.begin(), groups.end(), sub->get_group()) == groups.end())
                groups.push_back(sub->get_group());
        std::string out;
        for (const std::string& group : groups) {
            out += "\n" + translated(group, kHeadings) + " :\n";
            for (const CLI::App* sub : app->get_subcommands({}))
                if (!sub->get_name().empty() && sub->get_group() == group) out += make_subcommand(sub);
        }
        return out;
    }

    // One line per subcommand: the first of its description; the rest is for
    // its own --help.
    std::string make_subcommand(const CLI::App* sub) const override {
        const std::string& description = sub->get_description();
        // Without a '\n' find gives npos, and substr then takes the whole description.
        return twoColumns(sub->get_display_name(true), description.substr(0, description.find('\n')));
    }

    std::string make_footer(const CLI::App* app) const override {
        const std::string& footer = app->get_footer();
        return footer.empty() ? std::string() : wrapText(footer, width_) + "\n";
    }

private:
    // "  name   description", the description wrapped in its own column; a name
    // too wide for its column puts the description under it.
    std::string twoColumns(const std::string& name, const std::string& description) const {
        const std::size_t column = get_column_width();
        std::string out = "  " + name;
        if (description.empty()) return out + "\n";
        // At least one blank must part the name from its description. With a column of 30, a name
        // that ends at 29 stays on the line and gets one blank; one that ends at 30 sends the
        // description below.
        if (columns(out) + 1 > column) out += "\n" + std::string(column, ' ');
        else out += std::string(column - columns(out), ' ');
        // Both widths are equal because the first line starts in the description column like the
        // others.
        const std::vector<std::string> lines = breakLines(description, width_ - column, width_ - column);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) out += "\n" + std::string(column, ' ');
            out += lines[i];
        }
        return out + "\n";
    }

    // Columns of a whole line, indent included; twoColumns subtracts the name column from it.
    std::size_t width_;
};

// CLI11's usage-error messages, and their French; rows apply in order, each to
// the result of the one before. Messages not listed stay as they are.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kUsageErrors{{
    {"The following arguments were not expected: ", "arguments inattendus : "},
    {"The following argument was not expected: ", "argument inattendu : "},
    {": Directory does not exist: ", " : répertoire introuvable : "},
    {": Directory is actually a file: ", " : ce n'est pas un répertoire : "},
    {": File does not exist: ", " : fichier introuvable : "},
    {": File is actually a directory: ", " : c'est un répertoire : "},
    {": Path does not exist: ", " : chemin introuvable : "},
    {": 1 required TEXT missing", " : valeur manquante"},
    {" not in ", " ne fait pas partie de "},
    {" is required", " est obligatoire"},
}};

// The arguments CLI11 names in "The following argument(s) was/were not
// expected: a b".
std::vector<std::string> extraArguments(const std::string& message) {
    std::vector<std::string> args;
    // The first ": " ends CLI11's fixed wording. "...not expected: --bogus x" gives "--bogus" and
    // "x"; a message without it gives an empty list, and the caller keeps the translated message.
    const std::size_t colon = message.find(": ");
    if (colon == std::string::npos) return args;
    std::istringstream in(message.substr(colon + 2));
    for (std::string a; in >> a;) args.push_back(a);
    return args;
}

}  // namespace

std::size_t helpWidth() {
    std::size_t width = 0;
    if (const char* env = std::getenv("COLUMNS")) {
        const std::string_view text(env);
        // On failure from_chars leaves width at 0, which means "not known yet" below. It stops at
        // the first character that is not a digit, so "52x" gives 52.
        std::from_chars(text.data(), text.data() + text.size(), width);
    }
    winsize size{};
    // Standard error is tried too, so help piped to a pager can still fit the terminal. A terminal
    // that reports 0 columns leaves width at 0 and the search goes on.
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        if (width == 0 && ::ioctl(fd, TIOCGWINSZ, &size) == 0) width = size.ws_col;
    if (width == 0) width = kDefaultWidth;
    return std::clamp(width, kMinWidth, kMaxWidth);
}

std::string wrapText(std::string_view text, std::size_t width, std::size_t indent) {
    // An indent as wide as the line would make the unsigned difference wrap, so one column is the
    // least.
    const std::size_t rest = width > indent ? width - indent : 1;
    std::string out;
    for (const std::string& line : breakLines(text, width, rest)) {
        // An empty line gets no indent, which avoids trailing blanks.
        if (!out.empty()) out += "\n" + std::string(line.empty() ? 0 : indent, ' ');
        out += line;
    }
    return out;
}

std::string frenchUsageError(std::string message) {
    for (const auto& [english, french] : kUsageErrors) {
        // Each row replaces its first match, if any. One message can meet several rows, as each
        // works on what the previous one left.
        const std::size_t at = message.find(english);
        if (at != std::string::npos) message.replace(at, english.size(), french);
    }
    // "--option: ...": a blank before the colon that follows a name.
    const std::size_t colon = message.find(": ");
    // The blank is added when the first blank of the message comes after the colon, so that a
    // single name stands before it. "--mask: x" becomes "--mask : x", while "DIR : répertoire..."
    // already has its blank and is left alone.
    if (colon != std::string::npos && colon > 0 && message.find(' ') > colon) message.insert(colon, " ");
    return message;
}

void useFrenchHelp(CLI::App& app, std::size_t width) {
    app.formatter(std::make_shared<FrenchFormatter>(width));
    // Either pointer is null when the flag does not exist, so a version flag has to be added
    // before this call to get its French text.
    if (CLI::Option* help = app.get_help_ptr()) help->description("Affiche cette aide et quitte");
    if (CLI::Option* version = app.get_version_ptr()) version->description("Affiche la version du programme et quitte");
    // Subcommands added later inherit this group, and make_subcommands prints it as their heading.
    app.group("Sous-commandes");
    app.failure_message([](const CLI::App* failed, const CLI::Error& e) {
        // Where the call went wrong: the subcommand reached, if any ("help"
        // names another one, which is where it went wrong).
        const std::vector<CLI::App*> reached = failed->get_subcommands();
        // For "help bogus" the command stays "porter-cli", so the reader is sent to the main help.
        const bool inHelp = !reached.empty() && reached.front()->get_name() == "help";
        std::string command = "porter-cli";
        if (!inHelp)
            for (const CLI::App* sub : reached) command += " " + sub->get_name();
        std::string message = frenchUsageError(e.what());
        if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
            // Read from CLI11's own message, not from the translated one.
            const std::vector<std::string> extras = extraArguments(e.what());
            const auto option = std::find_if(extras.begin(), extras.end(),
                                             [](const std::string& a) { return a.size() > 1 && a[0] == '-'; });
            // An unknown option wins over other extras, wherever it stands. A plain word is called
            // an unknown subcommand if none was reached or "help" was; after "merge-po a b", a
            // further "c" keeps the message "argument inattendu : c".
            if (option != extras.end()) message = "option inconnue : " + *option;
            else if (!extras.empty() && (reached.empty() || inHelp))
                message = "sous-commande inconnue : " + extras.front();
        }
        return "porter-cli : " + message + "\nVoir « " + command + " --help ».\n";
    });
}

}  // namespace porter::cli

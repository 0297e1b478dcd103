/*
 * Builds the XML of a Lazarus project file in memory, appending it line by line in document order,
 * and returns it as one string. Fixed settings are literals; the project's names and paths pass
 * through the escaping helper on their way into attribute values. Nothing is written to disk, and
 * no path is checked for existence.
 */
#include "lazarus/lazarus_project.h"

namespace porter::lazarus {
namespace {

// Each input character is looked at once and the result goes to a separate string, so the
// ampersand of an inserted entity is not escaped again: a<b&c becomes a&lt;b&amp;c. Apostrophes
// stay as they are, which is enough only while attribute values are written between double quotes.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& paths) {
    std::string out;
    for (const std::string& p : paths) out += (out.empty() ? "" : ";") + p;
    return out;
}

}  // namespace

std::string lpiText(const LazarusProject& project) {
    // Escaped for the title alone. The file names below start from the raw project.name and are
    // escaped once complete; building them from this copy would escape them twice.
    const std::string name = xmlEscape(project.name);
    std::string x;
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x += "<CONFIG>\n";
    x += "  <ProjectOptions>\n";
    x += "    <Version Value=\"12\"/>\n";
    x += "    <General>\n";
    x += "      <Flags>\n";
    // The program keeps its own Application calls; the IDE is not to rewrite them.
    x += "        <MainUnitHasCreateFormStatements Value=\"False\"/>\n";
    x += "        <MainUnitHasTitleStatement Value=\"False\"/>\n";
    x += "        <MainUnitHasScaledStatement Value=\"False\"/>\n";
    x += "      </Flags>\n";
    x += "      <SessionStorage Value=\"InProjectDir\"/>\n";
    x += "      <Title Value=\"" + name + "\"/>\n";
    x += "      <UseAppBundle Value=\"False\"/>\n";
    x += "      <ResourceType Value=\"res\"/>\n";
    x += "    </General>\n";
    x += "    <BuildModes>\n";
    x += "      <Item Name=\"Default\" Default=\"True\"/>\n";
    x += "    </BuildModes>\n";
    x += "    <PublishOptions>\n";
    x += "      <Version Value=\"2\"/>\n";
    x += "    </PublishOptions>\n";
    x += "    <RunParams>\n";
    x += "      <FormatVersion Value=\"2\"/>\n";
    x += "    </RunParams>\n";
    x += "    <RequiredPackages>\n";
    // The set gives its names sorted and without duplicates. It must not hold LCL itself, since
    // the line below adds that unconditionally.
    std::vector<std::string> packages(project.packages.begin(), project.packages.end());
    packages.push_back("LCL");  // last, as the IDE lists it: the others build on it
    for (const std::string& p : packages) {
        x += "      <Item>\n";
        x += "        <PackageName Value=\"" + xmlEscape(p) + "\"/>\n";
        x += "      </Item>\n";
    }
    x += "    </RequiredPackages>\n";
    x += "    <Units>\n";
    // The program's own source comes first, then the units in the caller's order; a .lpr also
    // present in project.units would be listed twice.
    std::vector<std::string> units{project.name + ".lpr"};
    units.insert(units.end(), project.units.begin(), project.units.end());
    for (const std::string& u : units) {
        x += "      <Unit>\n";
        x += "        <Filename Value=\"" + xmlEscape(u) + "\"/>\n";
        x += "        <IsPartOfProject Value=\"True\"/>\n";
        x += "      </Unit>\n";
    }
    x += "    </Units>\n";
    x += "  </ProjectOptions>\n";
    x += "  <CompilerOptions>\n";
    x += "    <Version Value=\"11\"/>\n";
    x += "    <Target>\n";
    // With outputDir "bin" and name "Demo" this gives bin/Demo, and with no outputDir just Demo; a
    // bare slash in front would make the path absolute.
    const std::string target = project.outputDir.empty() ? project.name : project.outputDir + "/" + project.name;
    x += "      <Filename Value=\"" + xmlEscape(target) + "\"/>\n";
    x += "    </Target>\n";
    x += "    <SearchPaths>\n";
    // One list serves both include files and units; when it is empty, both elements are omitted.
    if (!project.searchPaths.empty()) {
        x += "      <IncludeFiles Value=\"" + xmlEscape(joined(project.searchPaths)) + "\"/>\n";
        x += "      <OtherUnitFiles Value=\"" + xmlEscape(joined(project.searchPaths)) + "\"/>\n";
    }
    // The macros are left for Lazarus to expand, keeping compiled units apart for each processor
    // and system.
    x += "      <UnitOutputDirectory Value=\"lib/$(TargetCPU)-$(TargetOS)\"/>\n";
    x += "    </SearchPaths>\n";
    x += "    <Parsing>\n";
    x += "      <SyntaxOptions>\n";
    x += "        <SyntaxMode Value=\"Delphi\"/>\n";
    x += "      </SyntaxOptions>\n";
    x += "    </Parsing>\n";
    x += "  </CompilerOptions>\n";
    x += "</CONFIG>\n";
    return x;
}

}  // namespace porter::lazarus

// The PDF printer surface and its writer, read back with the poppler and qpdf
// tools: a valid file, embedded subset fonts, the text (Japanese included),
// the outline, links and page labels, several documents in one file.
#include "documents/settings.h"
#include "pdf/font_catalogue.h"
#include "print/pdf_surface.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace lumbra::print {
namespace {

namespace fs = std::filesystem;

// Standard output of a command (its standard error dropped) and its exit status.
struct Command {
    // The status stays -1 when the command could not be started or did not end by a normal exit,
    // so it cannot be mistaken for an exit code.
    std::string out;
    int status = -1;
};

Command run(const std::string& command)
{
    Command result;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    std::size_t got = 0;
    // Output is read to its end before pclose, which then waits for the command; closing earlier
    // could break the pipe under a command that is still writing.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, got);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool haveTools()
{
    // The && chain fails at the first tool that is not found, so status 0 means the three were
    // found.
    return run("command -v qpdf && command -v pdffonts && command -v pdftotext").status == 0;
}

// Single quotes keep blanks and most special characters from the shell; the path must not hold a
// single quote itself.
std::string quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// Counts occurrences that do not overlap, since each search resumes behind the last match. The
// text sought must not be empty, or the search would never advance.
int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

class PdfSurfaceTest : public ::testing::Test {
protected:
    // The tools are checked before the folder is named. After a skip the folder is therefore still
    // empty, and TearDown removes nothing.
    void SetUp() override
    {
        if (!haveTools())
            GTEST_SKIP() << "qpdf and poppler-utils are installed by scripts/setup.sh";
        folder = fs::temp_directory_path() / ("lumbra-pdf-test-" + std::to_string(::getpid()));
        // Removed but not created: the surface has to make its output folder itself.
        fs::remove_all(folder);
        // The code page is a shared setting, so each test starts from 1252 whatever ran before;
        // TearDown resets it too, even if a test stopped while 932 was set.
        documents::Settings().CodePage = 1252;
    }
    void TearDown() override
    {
        documents::Settings().CodePage = 1252;
        if (!folder.empty())
            fs::remove_all(folder);
    }

    PdfSurface::Options options() const
    {
        PdfSurface::Options o;
        o.folder = folder.string();
        // The paper is given in points, while positions on the surface are in twips, 20 to the
        // point: 595 points are 11900 twips.
        o.paperWidth = 595;
        o.paperHeight = 842;
        o.version = "9.9";
        return o;
    }

    // A listing page with a heading and a few styled lines.
    static void listingPage(PdfSurface& pdf, const std::string& heading, bool first)
    {
        // A document already has its first page, so only later pages ask for a new one.
        if (!first)
            pdf.newPage();
        pdf.setPageKind(output::PageKind::Listing);
        pdf.setFontName("Liberation Mono");
        pdf.setFontSize(10);
        // 1440 twips are one inch. Printing with true ends the line and puts X back to 0, so X is
        // set again before each line, while Y moves down by itself.
        pdf.setCurrentX(1440);
        pdf.setCurrentY(720);
        pdf.setFontBold(true);
        pdf.print(heading, true);
        pdf.setFontBold(false);
        pdf.setCurrentX(1440);
        pdf.print("Sub Main ()", true);
        pdf.setCurrentX(1440);
        // Bold, regular and italic each bring in a font face of their own, which the font listing
        // in the first test relies on.
        pdf.setFontItalic(true);
        pdf.setForeColor(0x008000);
        pdf.print("' comment", true);
        pdf.setFontItalic(false);
        pdf.setForeColor(0);
        pdf.line(1440, 3000, 10000, 3000, 0xFF0000);
        pdf.box(1440, 3200, 2880, 3400, 0x00FFFF);
    }

    std::string json(const fs::path& file, const std::string& key) const
    {
        return run("qpdf --json=2 --json-key=" + key + " " + quoted(file)).out;
    }

    // "title@page" for every outline entry, by page (qpdf lists each page's entries with it).
    std::vector<std::string> outlineTargets(const fs::path& file) const
    {
        // Within a page's JSON object the outline entries come before "pageposfrom1". The text
        // between one position and the next therefore holds the titles that belong to the later
        // one. With "A.BAS" ahead of position 1 and "Main" between positions 1 and 2, the result
        // is "A.BAS@1", "Main@2". The order is that of the pages, not of the outline tree.
        const std::string pages = json(file, "pages");
        std::vector<std::string> found;
        std::size_t from = 0;
        const std::regex title("\"title\": \"([^\"]*)\"");
        const std::regex position("\"pageposfrom1\": (\\d+)");
        for (std::sregex_iterator at(pages.begin(), pages.end(), position), end; at != end; ++at) {
            const std::size_t to = static_cast<std::size_t>(at->position());
            const std::string chunk = pages.substr(from, to - from);
            for (std::sregex_iterator t(chunk.begin(), chunk.end(), title); t != end; ++t)
                found.push_back((*t)[1].str() + "@" + (*at)[1].str());
            // The next chunk starts here, so that titles already found are not counted for the
            // next page.
            from = to;
        }
        return found;
    }

    fs::path folder;
};

// Prints one document in two code pages, then lets outside tools judge the file: its syntax, its
// fonts, the text taken out of it and its information fields.
TEST_F(PdfSurfaceTest, AValidFileWithSubsetFontsAndTextThatReadsBack)
{
    PdfSurface pdf(options());
    pdf.setDocumentName("MAIN.BAS");
    listingPage(pdf, "MAIN.BAS Page 1", true);
    // A 932 source: the Japanese characters come from a face that has them.
    documents::Settings().CodePage = 932;
    pdf.setCurrentX(1440);
    // These six bytes are three double-byte characters, 日本語, in code page 932. The setting has to
    // be 932 while they are printed, and 1252 again before the \xe9 below can mean é.
    pdf.print("Caption = \"\x93\xfa\x96\x7b\x8c\xea\"", true);
    documents::Settings().CodePage = 1252;
    pdf.setCurrentX(1440);
    pdf.print("x = \"caf\xe9\"", true);
    pdf.endDocument();

    const fs::path file = folder / "MAIN.BAS.pdf";
    ASSERT_EQ(pdf.documentPath(), file.string());
    const Command check = run("qpdf --check " + quoted(file));
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(run("head -c 8 " + quoted(file)).out, "%PDF-1.7");

    // Every font embedded as a subset with a ToUnicode map: "yes yes yes".
    const Command fonts = run("pdffonts " + quoted(file));
    std::istringstream lines(fonts.out);
    std::string line;
    int listed = 0;
    bool japanese = false;
    while (std::getline(lines, line)) {
        // The column titles, the dashed rule and blank lines are not fonts.
        if (line.rfind("name", 0) == 0 || line.rfind("---", 0) == 0 || line.empty())
            continue;
        ++listed;
        // The three columns are pdffonts' emb, sub and uni: embedded, subset, ToUnicode map.
        EXPECT_TRUE(std::regex_search(line, std::regex("yes +yes +yes"))) << line;
        EXPECT_TRUE(std::regex_search(line, std::regex("^[A-Z]{6}\\+"))) << "a subset's tag: " << line;
        // Identity-H is the encoding of a composite font addressed by two-byte codes; one such
        // font is enough.
        japanese = japanese || line.find("Identity-H") != std::string::npos;
    }
    EXPECT_GE(listed, 3) << "regular, bold, italic and the fallback face:\n" << fonts.out;
    EXPECT_TRUE(japanese);

    const std::string text = run("pdftotext -layout " + quoted(file) + " -").out;
    for (const char* expected : {"MAIN.BAS Page 1", "Sub Main ()", "' comment", "Caption = \"日本語\"", "x = \"café\""})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in:\n" << text;

    // The document information.
    const std::string info = run("pdfinfo " + quoted(file)).out;
    // The title is the name given to setDocumentName, and the producer carries the version from
    // the options.
    EXPECT_TRUE(std::regex_search(info, std::regex("Title: +MAIN.BAS\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Creator: +Lumbra\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Producer: +Lumbra 9.9\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("CreationDate: +\\S"))) << info;
}

TEST_F(PdfSurfaceTest, WhatIsMeasuredIsWhatIsDrawn)
{
    PdfSurface pdf(options());
    pdf.setFontName("DejaVu Sans Mono");
    pdf.setFontSize(11);
    const float sub = pdf.textWidth("Sub");
    const float blank = pdf.textWidth(" ");
    EXPECT_GT(sub, 0);
    // Widths must add up exactly, because a line is printed in pieces that each start where the
    // last one ended.
    EXPECT_FLOAT_EQ(pdf.textWidth("Sub Main"), sub + blank + pdf.textWidth("Main")) << "no kerning between tokens";
    // Text of several lines is as wide as its widest line and as high as its lines together.
    EXPECT_FLOAT_EQ(pdf.textWidth("ab\r\nabcd"), pdf.textWidth("abcd"));
    EXPECT_FLOAT_EQ(pdf.textHeight("a\r\nb"), 2 * pdf.textHeight("a"));
    // Two bytes are two characters in Windows-1252, one in Shift-JIS.
    const std::string kanji = "\x93\xfa";
    const float twoCharacters = pdf.textWidth(kanji);
    // The same bytes are measured under 1252, 932 and 1252 again, so a width kept from one code
    // page must not answer for another.
    documents::Settings().CodePage = 932;
    EXPECT_NE(pdf.textWidth(kanji), twoCharacters);
    documents::Settings().CodePage = 1252;
    EXPECT_FLOAT_EQ(pdf.textWidth(kanji), twoCharacters);
    pdf.setDocumentName("W.BAS");
    pdf.setCurrentX(1000);
    pdf.setCurrentY(500);
    pdf.print("Sub", false);
    // With false, X stays right behind the text; with true, X returns to 0 and Y moves down one
    // line height.
    EXPECT_FLOAT_EQ(pdf.currentX(), 1000 + sub);
    pdf.print(" Main", true);
    EXPECT_EQ(pdf.currentX(), 0);
    EXPECT_FLOAT_EQ(pdf.currentY(), 500 + pdf.textHeight("x"));
    EXPECT_EQ(pdf.twipsPerPixelX(), 2);
    // 595 points / 72 × 1440 = 11900 twips, and 1440 / 720 gives the 2 twips per pixel above.
    EXPECT_EQ(pdf.scaleWidth(), 11900) << "595 points at 720 pixels an inch";
    EXPECT_EQ(pdf.fontName(), "DejaVu Sans Mono");

    // A missing face is drawn in the catalogue's substitute and reports it.
    pdf.setFontName("Courier");
    EXPECT_EQ(pdf.fontName(), pdf::FontCatalogue::shared().substituteFor("Courier"));
    // A blank face name, a size of 0 and a pen width of 0 are refused by an exception; the
    // document survives them and is still written below.
    EXPECT_THROW(pdf.setFontName("  "), support::PlatformError);
    EXPECT_THROW(pdf.setFontSize(0), support::PlatformError);
    EXPECT_THROW(pdf.setDrawWidth(0), support::PlatformError);
    pdf.endDocument();

    // The joined run of "Sub" and " Main" is one text operation on the page.
    const std::string page =
        run("qpdf --qdf --object-streams=disable " + quoted(folder / "W.BAS.pdf") + " - | grep -a ' Tj'").out;
    // The --qdf form leaves the page streams uncompressed, so grep can see the operators. Two
    // print calls in the same font on one line must merge into a single one.
    EXPECT_EQ(count(page, " Tj"), 1) << page;
}

TEST_F(PdfSurfaceTest, ContentsFirstWithLabelsOutlineAndLinks)
{
    PdfSurface pdf(options());
    pdf.setDocumentName("LEDGER.BAS");
    listingPage(pdf, "Page 1", true);
    // A bookmark belongs to the page that is current when it is added, so each follows the listing
    // page it points into.
    pdf.addBookmark(1, "<Declarations>", 720);
    pdf.addBookmark(1, "Main", 1000);
    listingPage(pdf, "Page 2", false);
    pdf.addBookmark(1, "Total", 2000);
    // The contents pages are printed last, and stand first in the file.
    for (const char* heading : {"CONTENTS i", "CONTENTS ii"}) {
        pdf.newPage();
        // The kind is set after newPage because it applies to the current page; it decides where
        // the page goes in the file and how it is labelled.
        pdf.setPageKind(output::PageKind::Contents);
        pdf.setCurrentX(1440);
        pdf.setCurrentY(720);
        pdf.print(heading, true);
    }
    // The link lies on the page current now, the second contents page. Its target 2 counts listing
    // pages, not printed or file pages, so it is known before the contents are moved to the front.
    pdf.addLink(1440, 1000, 10000, 1240, 2, 0);
    pdf.endDocument();
    const fs::path file = folder / "LEDGER.BAS.pdf";
    ASSERT_EQ(run("qpdf --check " + quoted(file)).status, 0);

    std::vector<std::string> pages;
    // Each page is extracted by itself, with -f and -l the same, so the order of the pages can be
    // checked.
    for (int p = 1; p <= 4; ++p)
        pages.push_back(
            run("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " " + quoted(file) + " -").out);
    EXPECT_NE(pages[0].find("CONTENTS i"), std::string::npos);
    EXPECT_NE(pages[1].find("CONTENTS ii"), std::string::npos);
    EXPECT_NE(pages[2].find("Page 1"), std::string::npos);
    EXPECT_NE(pages[3].find("Page 2"), std::string::npos);

    const std::string labels = json(file, "pagelabels");
    // Two label ranges are expected: small roman numbers from index 0 for the two contents pages,
    // and decimal numbers from index 2 for the listing.
    EXPECT_TRUE(std::regex_search(labels, std::regex("\"index\": 0,\\s*\"label\": \\{\\s*\"/S\": \"/r\""))) << labels;
    EXPECT_TRUE(std::regex_search(labels, std::regex("\"index\": 2,\\s*\"label\": \\{\\s*\"/S\": \"/D\""))) << labels;
    EXPECT_EQ(count(labels, "\"index\""), 2) << labels;

    // One entry for the document on its first page, the procedures under it on theirs.
    EXPECT_EQ(outlineTargets(file),
              (std::vector<std::string>{"LEDGER.BAS@1", "<Declarations>@3", "Main@3", "Total@4"}));
    const std::string outline = json(file, "outlines");
    // The line break in the pattern leaves out entries whose list of kids is empty, as qpdf prints
    // those as [] on one line.
    EXPECT_EQ(count(outline, "\"kids\": [\n"), 1) << "the procedures are the document's kids:\n" << outline;

    // The link on the second contents page goes to listing page 2, the file's fourth page.
    const std::string pagesJson = json(file, "pages");
    // Only a page's own object number is followed directly by "outlines"; the pattern thus passes
    // over other objects, and the matches stand in page order.
    const std::regex pageObject("\"object\": \"(\\d+) 0 R\",\\s*\"outlines\"");
    std::vector<std::string> objects;
    for (std::sregex_iterator it(pagesJson.begin(), pagesJson.end(), pageObject), end; it != end; ++it)
        objects.push_back((*it)[1]);
    ASSERT_EQ(objects.size(), 4U) << pagesJson;
    const std::string all = json(file, "qpdf");
    // A destination array begins with a reference to its page object, so the fourth page's number
    // must stand there.
    EXPECT_TRUE(std::regex_search(all, std::regex("\"/D\": \\[\\s*\"" + objects[3] + " 0 R\""))) << all;
    EXPECT_EQ(count(all, "\"/Subtype\": \"/Link\""), 1);
}

TEST_F(PdfSurfaceTest, OneFileForEveryDocumentOfTheRun)
{
    PdfSurface::Options o = options();
    // With a single file set, endDocument only closes off one document, and finish writes them all
    // together.
    o.singleFile = (folder / "all.pdf").string();
    PdfSurface pdf(o);
    for (const char* name : {"A.BAS", "B.FRM"}) {
        pdf.setDocumentName(name);
        listingPage(pdf, std::string(name) + " Page 1", true);
        pdf.addBookmark(1, "Main", 1000);
        pdf.newPage();
        pdf.setPageKind(output::PageKind::Contents);
        pdf.setCurrentX(1440);
        pdf.print("CONTENTS", true);
        pdf.endDocument();
        // The path of the shared file is reported after each document, before the file exists.
        EXPECT_EQ(pdf.documentPath(), o.singleFile);
        EXPECT_FALSE(fs::exists(o.singleFile)) << "written by finish()";
    }
    pdf.setDocumentName("NOTHING.BAS");
    pdf.endDocument(); // nothing drawn: no document
    pdf.finish();
    ASSERT_EQ(run("qpdf --check " + quoted(fs::path(o.singleFile))).status, 0);
    // Two documents of two pages each; the empty third adds none.
    EXPECT_TRUE(std::regex_search(run("pdfinfo " + quoted(fs::path(o.singleFile))).out, std::regex("Pages: +4\n")));
    // Each document: its contents page i, its listing page 1; its own top-level entry.
    const std::string labels = json(fs::path(o.singleFile), "pagelabels");
    // Each page starts a label range, since the kinds alternate: contents, listing, contents,
    // listing.
    for (const char* index : {"0", "1", "2", "3"})
        EXPECT_NE(labels.find(std::string("\"index\": ") + index), std::string::npos) << labels;
    EXPECT_EQ(count(labels, "\"/S\": \"/r\""), 2) << labels;
    const std::string outline = json(fs::path(o.singleFile), "outlines");
    EXPECT_NE(outline.find("\"title\": \"A.BAS\""), std::string::npos) << outline;
    EXPECT_NE(outline.find("\"title\": \"B.FRM\""), std::string::npos) << outline;
    EXPECT_EQ(count(outline, "\"title\": \"Main\""), 2) << outline;
    // With several documents in it, the file takes its title from its own name without the
    // extension.
    EXPECT_TRUE(std::regex_search(run("pdfinfo " + quoted(fs::path(o.singleFile))).out, std::regex("Title: +all\n")));
    // The contents page printed second stands first in each document, so the documents start on
    // pages 1 and 3 and their listings on 2 and 4.
    EXPECT_EQ(outlineTargets(fs::path(o.singleFile)),
              (std::vector<std::string>{"A.BAS@1", "Main@2", "B.FRM@3", "Main@4"}));
}

TEST_F(PdfSurfaceTest, AbortedAndEmptyDocumentsLeaveNothing)
{
    PdfSurface pdf(options());
    pdf.setDocumentName("EMPTY.BAS");
    // Empty text ends a line but draws nothing, so the document still counts as empty.
    pdf.print("", true);
    pdf.endDocument();
    EXPECT_FALSE(fs::exists(folder / "EMPTY.BAS.pdf"));
    EXPECT_EQ(pdf.documentPath(), "");

    pdf.setDocumentName("CANCELLED.BAS");
    listingPage(pdf, "Page 1", true);
    pdf.newPage();
    EXPECT_EQ(pdf.page(), 2);
    pdf.abortDocument();
    // Aborting drops the pages and starts counting at 1 again, leaving the surface ready for
    // another document.
    EXPECT_EQ(pdf.page(), 1);
    EXPECT_FALSE(fs::exists(folder / "CANCELLED.BAS.pdf"));
    // is_empty throws for a folder that does not exist, so this also needs the folder to have been
    // made by now.
    EXPECT_TRUE(fs::is_empty(folder)) << "no temporary file either";

    // The path the job chose for a second source of the same name.
    pdf.setDocumentName("X.BAS");
    // An explicit path is set after the document name and takes the place of the one built from
    // folder and name.
    pdf.setOutputPath((folder / "X.BAS-2.pdf").string());
    listingPage(pdf, "Page 1", true);
    pdf.endDocument();
    EXPECT_EQ(pdf.documentPath(), (folder / "X.BAS-2.pdf").string());
    EXPECT_TRUE(fs::exists(folder / "X.BAS-2.pdf"));
    EXPECT_FALSE(fs::exists(folder / "X.BAS.pdf"));
}

TEST_F(PdfSurfaceTest, AFailedDocumentNamesTheFileAndTheNextOneIsWritten)
{
    // SetUp leaves the folder missing, and the plain file that blocks the output needs it.
    fs::create_directories(folder);
    std::ofstream(folder / "plain") << "a file, not a folder";
    PdfSurface::Options o = options();
    o.folder = (folder / "plain").string();
    PdfSurface pdf(o);
    pdf.setDocumentName("A.BAS");
    // Drawing and ending are both inside the try, so the error may come from either; FAIL is
    // reached only if neither throws.
    try {
        listingPage(pdf, "Page 1", true);
        pdf.endDocument();
        FAIL() << "a folder that is a file";
    } catch (const support::PlatformError& e) {
        EXPECT_EQ(e.number, support::PlatformErrorNumber::Printer);
        EXPECT_NE(e.text.find((folder / "plain").string()), std::string::npos) << e.text;
        EXPECT_NE(e.text.find("Not a directory"), std::string::npos) << e.text;
    }
    // The failed document is dropped first; then the same surface, still set to the unusable
    // folder, writes the next one to an explicit path.
    pdf.abortDocument();
    pdf.setDocumentName("B.BAS");
    pdf.setOutputPath((folder / "B.BAS.pdf").string());
    listingPage(pdf, "Page 1", true);
    pdf.endDocument();
    EXPECT_EQ(run("qpdf --check " + quoted(folder / "B.BAS.pdf")).status, 0);
}

} // namespace
} // namespace lumbra::print

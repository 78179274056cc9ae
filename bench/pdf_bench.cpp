// The PDF writer on its own: the pages of the 5,490-line module of
// print_compare.sh (and of a 15-line one) drawn on the PDF surface as the print driver draws them
// (a heading per page, every token a print in its element's style, connector
// and separator lines), then the document written. Reports pages, text runs,
// the file's size and the process's peak resident memory.
#include "module_generator.h"
#include "pdf/font_catalogue.h"
#include "print/pdf_surface.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace lumbra;

struct Token {
    std::string text;
    int style; // 0 identifier, 1 keyword, 2 comment
    int column;
};

std::vector<std::vector<Token>> moduleLines(std::size_t maxLines)
{
    static const std::set<std::string> keywords = {
        "Sub",  "Function", "End",    "Dim",  "As", "Integer", "Long",  "For",     "To",     "Next",   "If",
        "Then", "Else",     "Select", "Case", "Do", "Loop",    "While", "Private", "Public", "String", "Exit"};
    std::vector<std::vector<Token>> lines;
    std::istringstream in(bench::generateModule(maxLines, 1000000));
    std::string raw;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::vector<Token> tokens;
        for (std::size_t at = 0; at < raw.size();) {
            if (raw[at] == ' ') {
                ++at;
                continue;
            }
            if (raw[at] == '\'') {
                tokens.push_back({raw.substr(at), 2, static_cast<int>(at)});
                break;
            }
            const std::size_t end = std::min(raw.find(' ', at), raw.size());
            const std::string word = raw.substr(at, end - at);
            tokens.push_back({word, keywords.count(word) != 0 ? 1 : 0, static_cast<int>(at)});
            at = end;
        }
        lines.push_back(std::move(tokens));
    }
    return lines;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One document of the module's pages on one surface, as a run prints it.
// Argument: the module's lines. fresh: a new font catalogue for every
// document, as the first document of a run finds it (the file list read, the
// faces opened).
void printModule(benchmark::State& state, bool fresh)
{
    const std::vector<std::vector<Token>> lines = moduleLines(static_cast<std::size_t>(state.range(0)));
    const std::string folder =
        std::filesystem::temp_directory_path() / ("lumbra-pdf-bench-" + std::to_string(getpid()));
    print::PdfSurface::Options options;
    options.folder = folder;
    options.paperWidth = 595;
    options.paperHeight = 842;
    std::unique_ptr<pdf::FontCatalogue> catalogue;
    std::unique_ptr<print::PdfSurface> surface;
    constexpr float Left = 1440, Top = 1440, Bottom = 15400;
    int pages = 0;
    long runs = 0;
    for (auto _ : state) {
        if (fresh || surface == nullptr) {
            surface.reset();
            catalogue = std::make_unique<pdf::FontCatalogue>();
            options.fonts = catalogue.get();
            surface = std::make_unique<print::PdfSurface>(options);
        }
        print::PdfSurface& pdf = *surface;
        pdf.setDocumentName("MODULE55.BAS");
        pdf.setFontName("Courier");
        pdf.setFontSize(10);
        const float blank = pdf.textWidth(" ");
        float lineHeight = 0;
        float y = Bottom + 1;
        pages = 0;
        runs = 0;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            if (y + lineHeight > Bottom) {
                if (pages > 0)
                    pdf.newPage();
                ++pages;
                pdf.setPageKind(output::PageKind::Listing);
                pdf.setFontBold(true);
                pdf.setForeColor(0);
                pdf.setCurrentY(720);
                for (const std::string& heading : {std::string("MODULE55.BAS  Dated: 12/25/26 09:29 PM"),
                                                   "Page " + std::to_string(pages) + "  Printed: 12/25/26 09:29 PM"}) {
                    pdf.setCurrentX(Left);
                    pdf.print(heading, true);
                }
                pdf.setFontBold(false);
                lineHeight = pdf.textHeight("X");
                y = Top;
            }
            for (const Token& token : lines[l]) {
                pdf.setFontBold(token.style == 1);
                pdf.setFontItalic(token.style == 2);
                pdf.setForeColor(token.style == 1 ? 0xFF0000 : token.style == 2 ? 0x008000 : 0);
                pdf.setCurrentX(Left + static_cast<float>(token.column) * blank);
                pdf.setCurrentY(y);
                pdf.print(token.text, false);
            }
            if (!lines[l].empty() && lines[l].front().text == "Sub") {
                pdf.addBookmark(1, lines[l].size() > 1 ? lines[l][1].text : "Sub", y);
                pdf.line(Left, y, 11000, y, 0xFF0000);
            }
            if (l % 8 == 0)
                pdf.line(Left - 100, y, Left - 100, y + 4 * lineHeight, 0x808080);
            runs += static_cast<long>(lines[l].size());
            y += lineHeight;
        }
        pdf.endDocument();
    }
    std::error_code ignored;
    state.counters["pages"] = pages;
    state.counters["prints"] = static_cast<double>(runs);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(folder + "/MODULE55.BAS.pdf", ignored));
    state.counters["peak_rss_kb"] = static_cast<double>(peakKilobytes());
    std::filesystem::remove_all(folder, ignored);
}
void BM_PdfWriterModule(benchmark::State& state)
{
    printModule(state, false);
}
BENCHMARK(BM_PdfWriterModule)->Arg(5500)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_PdfWriterFirstDocument(benchmark::State& state)
{
    printModule(state, true);
}
BENCHMARK(BM_PdfWriterFirstDocument)->Arg(15)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

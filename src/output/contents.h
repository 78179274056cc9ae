// Procedure contents pages and the project's pages: one entry per procedure
// (its declaration, leader dots, the page its listing began on), the contents
// of every file of a project under a title bar each, and the project file's
// own lines wrapped to the page.
#pragma once

#include "output/page_area.h"

#include <cstdint>
#include <string>

namespace lumbra::output {

// A first contents page, then the file's entries (every one with ListAll).
void PrintProcContentsOneFile(PageArea& Area, bool ListAll);

// Some entry of the current file's index would be listed.
bool ContentsListAny(bool IsProject, bool ListAll);

// The entries of the current file, on pages of the project contents (IsProject)
// or of the file's contents.
void PrintProcContents(PageArea& Area, int16_t& ContentsPage, bool IsProject, bool ListAll);

// Every member file of the open project: a title bar, then its entries.
void PrintProcContentsProject(PageArea& Area);

// The project file's lines, and one of them.
void PrintProjectFile(PageArea& Area);
void PrintProjectRecord(const std::string& Text, PageArea& Area);

} // namespace lumbra::output

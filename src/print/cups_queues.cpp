/*
 * Asks libcups for the print queues, the default queue and a queue's paper, and copies the answers
 * into the plain structs of the header. Calls go through the function table that Cups() returns;
 * the queue listing, the reachability test and the lookup by name check its loaded flag first.
 * Sizes arrive in hundredths of a millimetre and leave in points, and media names pass through
 * keywordOf so that a size and its borderless variant compare equal. A destination list, a
 * destination or a connection opened here is released in the same function, after its strings are
 * copied.
 */
#include "print/cups_queues.h"

#include "platform/ascii.h"
#include "print/cups_dest.h"
#include "print/cups_library.h"
#include "support/status.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace lumbra::print {

namespace {

// An inch is 72 points and 2540 hundredths of a millimetre, so A4's width of 21000 becomes about
// 595.3 points.
constexpr double PointsPerHundredthMm = 72.0 / 2540.0;

std::string option(const cups_dest_t& dest, const char* name)
{
    const char* value = Cups().cupsGetOption(name, dest.num_options, dest.options);
    return value != nullptr ? value : "";
}

QueueState stateOf(const cups_dest_t& dest)
{
    // Refusing jobs outranks printer-state: a queue that is stopped and also refuses jobs is
    // Rejecting. A missing option reads as "" and so does not count as a refusal.
    if (option(dest, "printer-is-accepting-jobs") == "false")
        return QueueState::Rejecting;
    // A missing or unreadable state becomes 0, which matches neither test below and ends as Idle.
    const int state = std::atoi(option(dest, "printer-state").c_str());
    if (state == IPP_PSTATE_STOPPED)
        return QueueState::Stopped;
    if (state == IPP_PSTATE_PROCESSING)
        return QueueState::Printing;
    return QueueState::Idle;
}

// libcups names a size without margins "<keyword>_borderless"; the queue lists it
// (and a job asks for it) by the keyword alone.
std::string keywordOf(const char* name)
{
    std::string keyword = name;
    constexpr std::string_view Borderless = "_borderless";
    // "iso_a4_210x297mm_borderless" becomes "iso_a4_210x297mm"; a name that is nothing but the
    // suffix is kept, so the keyword never turns empty here.
    if (keyword.size() > Borderless.size() && keyword.ends_with(Borderless))
        keyword.resize(keyword.size() - Borderless.size());
    return keyword;
}

QueueMedia mediaOf(const CupsDest& dest, cups_size_t& size)
{
    QueueMedia media;
    media.name = keywordOf(size.media);
    const char* label =
        Cups().cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest.dest(), dest.info(), CUPS_MEDIA_FLAGS_DEFAULT, &size);
    // The translated label comes first; without one the label is built from the keyword, which
    // already has its borderless suffix removed.
    media.label = label != nullptr && *label != '\0' ? label : mediaLabel(media.name);
    media.width = size.width * PointsPerHundredthMm;
    media.height = size.length * PointsPerHundredthMm;
    media.left = size.left * PointsPerHundredthMm;
    media.top = size.top * PointsPerHundredthMm;
    media.right = size.right * PointsPerHundredthMm;
    media.bottom = size.bottom * PointsPerHundredthMm;
    return media;
}

} // namespace

std::string mediaLabel(const std::string& keyword)
{
    // class_name_dimensions: "iso_a4_210x297mm", "na_letter_8.5x11in".
    const std::size_t first = keyword.find('_');
    const std::size_t last = keyword.rfind('_');
    if (first == std::string::npos || last == first)
        return keyword;
    // In "iso_a4_210x297mm" the underscores are at 3 and 6, which leaves "a4" and "210x297mm".
    // Underscores between the first and the last stay in the name.
    std::string name = keyword.substr(first + 1, last - first - 1);
    const std::string dimensions = keyword.substr(last + 1);
    // A size named by its own dimensions would be shown twice: "custom_100x200mm_100x200mm" gives
    // "Custom 100x200mm".
    if (name == dimensions)
        return "Custom " + dimensions;
    // ISO-like names are upper case ("A4", "RA3"), the others capitalised ("Letter").
    const std::size_t letters = name.find_first_of("0123456789");
    // A series name is one to three letters and then digits to the end. "a4" passes; "letter" has
    // no digit, and a name with anything after the digits gets just its first letter raised.
    const bool series = letters != std::string::npos && letters > 0 && letters <= 3 &&
                        name.find_first_not_of("0123456789", letters) == std::string::npos;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (series || i == 0)
            name[i] = platform::upperAscii(name[i]);
    return name + " (" + dimensions + ")";
}

const char* queueStateText(QueueState state)
{
    switch (state) {
    case QueueState::Idle:
        return "idle";
    case QueueState::Printing:
        return "printing";
    case QueueState::Stopped:
        return "stopped";
    case QueueState::Rejecting:
        return "rejecting jobs";
    }
    return "idle";
}

std::vector<QueueInfo> cupsQueues()
{
    if (!Cups().loaded)
        return {};
    cups_dest_t* dests = nullptr;
    // The array belongs to the caller and goes back to cupsFreeDests with this same count, once
    // its strings are copied into the result.
    const int count = Cups().cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<QueueInfo> queues;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        // Instances ("queue/duplex") are option sets of a queue, not queues.
        if (dest.instance != nullptr)
            continue;
        QueueInfo queue;
        queue.name = dest.name;
        queue.description = option(dest, "printer-info");
        queue.makeAndModel = option(dest, "printer-make-and-model");
        queue.state = stateOf(dest);
        queue.isDefault = dest.is_default != 0;
        queues.push_back(std::move(queue));
    }
    Cups().cupsFreeDests(count, dests);
    return queues;
}

bool cupsReachable()
{
    const CupsLibrary& cups = Cups();
    if (!cups.loaded)
        return false;
    // A blocking connection that gives up after 5000 milliseconds. Opening it is the whole test,
    // so it is closed again without a request.
    http_t* http = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1,
                                     5000, nullptr);
    if (http == nullptr)
        return false;
    cups.httpClose(http);
    return true;
}

namespace {

// The queue of that name, or with nullptr the default one (lpoptions, $PRINTER
// or the server's default): its name, "" when there is none.
std::string namedQueue(const char* name)
{
    const CupsLibrary& cups = Cups();
    if (!cups.loaded)
        return {};
    cups_dest_t* dest = cups.cupsGetNamedDest(CUPS_HTTP_DEFAULT, name, nullptr);
    if (dest == nullptr)
        return {};
    // Copied before cupsFreeDests releases the destination that owns the string.
    std::string found = dest->name;
    cups.cupsFreeDests(1, dest);
    return found;
}

} // namespace

std::string cupsDefaultQueue()
{
    return namedQueue(nullptr);
}

bool SystemHasDefaultPrinter()
{
    return !namedQueue(nullptr).empty();
}

bool SystemHasPrinter(const std::string& name)
{
    // An empty name is answered without asking the print system.
    return !name.empty() && !namedQueue(name.c_str()).empty();
}

QueuePaper cupsQueuePaper(const std::string& queue)
{
    const CupsDest dest(queue);
    QueuePaper paper;
    cups_size_t size{};
    // The queue's media-default first: cupsGetDestMediaDefault answers Letter
    // for a queue whose sizes all print to the edge, whatever its default.
    ipp_attribute_t* named = Cups().cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.dest(), dest.info(), CUPS_MEDIA);
    const char* keyword = named != nullptr ? Cups().ippGetString(named, 0, nullptr) : nullptr;
    const bool found =
        (keyword != nullptr && Cups().cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest.dest(), dest.info(), keyword,
                                                             CUPS_MEDIA_FLAGS_DEFAULT, &size)) ||
        Cups().cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest.dest(), dest.info(), CUPS_MEDIA_FLAGS_DEFAULT, &size);
    if (!found)
        throw support::PlatformError(support::PlatformErrorNumber::Printer,
                                     queue + ": the queue reports no paper size: " + Cups().cupsLastErrorString());
    paper.defaultMedia = mediaOf(dest, size);
    const int count =
        Cups().cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest.dest(), dest.info(), CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i) {
        cups_size_t entry{};
        if (Cups().cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest.dest(), dest.info(), i, CUPS_MEDIA_FLAGS_DEFAULT,
                                           &entry) == 0)
            continue;
        // The list names each size once per margin variant (borderless); one entry per name is enough.
        bool seen = false;
        // The first entry under a name wins, margins included, so the order in which libcups lists
        // the variants decides which margins are kept.
        for (const QueueMedia& known : paper.media)
            seen = seen || known.name == keywordOf(entry.media);
        if (!seen)
            paper.media.push_back(mediaOf(dest, entry));
    }
    bool listed = false;
    for (const QueueMedia& media : paper.media)
        listed = listed || media.name == paper.defaultMedia.name;
    // The default can be missing from the list, and callers may look for it there by name. It then
    // goes to the front; a default already listed keeps its place.
    if (!listed)
        paper.media.insert(paper.media.begin(), paper.defaultMedia);
    return paper;
}

} // namespace lumbra::print

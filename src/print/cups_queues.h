// The system's print queues through libcups: the list with each queue's state,
// the default queue, and a queue's paper (its media default and the rest of
// its list, each with the margins the device cannot print in). Every call asks
// the print system afresh; CUPS_SERVER names the server, as for lp and lpstat.
// Without libcups there are no queues, and asking about one is an error.
#pragma once

#include <string>
#include <vector>

namespace lumbra::print {

enum class QueueState { Idle, Printing, Stopped, Rejecting };

struct QueueInfo {
    std::string name;
    std::string description;             // printer-info; "" when none
    std::string makeAndModel;            // printer-make-and-model; "" when none
    QueueState state = QueueState::Idle; // Rejecting whenever the queue refuses new jobs
    bool isDefault = false;
};

// "idle", "printing", "stopped", "rejecting jobs".
const char* queueStateText(QueueState state);

// Every queue in the print system's order; empty when there is no print system.
std::vector<QueueInfo> cupsQueues();
// Whether the print system answers at all (no queues is an answer).
bool cupsReachable();
// The default queue's name (lpoptions, $PRINTER or the server's default); ""
// when there is none (or no print system).
std::string cupsDefaultQueue();

// Whether the print system names a default queue.
bool SystemHasDefaultPrinter();
// Whether the print system knows a queue of this name.
bool SystemHasPrinter(const std::string& name);

// One paper size of a queue, in PostScript points (1/72 inch), portrait.
struct QueueMedia {
    std::string name;  // the media keyword a job asks for: "iso_a4_210x297mm"
    std::string label; // what the user sees: "A4", "US Letter"
    double width = 0;
    double height = 0;
    // The device's unprintable margins.
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

struct QueuePaper {
    QueueMedia defaultMedia;       // the queue's media default
    std::vector<QueueMedia> media; // the queue's list (the default among them)
};

// What the user sees for a media keyword without a translation:
// "iso_a4_210x297mm" is "A4 (210x297mm)", "na_letter_8.5x11in" "Letter (8.5x11in)".
std::string mediaLabel(const std::string& keyword);

// The paper of a queue. Throws support::PlatformError 482 "QUEUE: reason" when
// the queue does not exist or cannot be asked.
QueuePaper cupsQueuePaper(const std::string& queue);

} // namespace lumbra::print

/*
 * Turns each finished document into a print job: the writer makes a PDF in the private folder,
 * endDocument submits it, and the file is removed whether or not that succeeds. The job numbers
 * collect until beginPrintJob or cancelPrintJob clears them, so a cancel reaches the documents
 * already sent.
 */
#include "print/cups_printer_surface.h"

#include "print/cups_job.h"
#include "support/status.h"

#include <unistd.h>

namespace lumbra::print {

// The folder member is declared before the writer, so it exists when makeWriter receives its path.
CupsPrinterSurface::CupsPrinterSurface(std::string queue, std::string media, const WriterFactory& makeWriter)
    : m_queue(std::move(queue)), m_media(std::move(media)), m_writer(makeWriter(m_folder.path()))
{
}

CupsPrinterSurface::~CupsPrinterSurface()
{
    // The writer goes before its folder.
    m_writer.reset();
}

void CupsPrinterSurface::setDocumentName(const std::string& name)
{
    m_documentName = name;
    m_writer->setDocumentName(name);
}

void CupsPrinterSurface::endDocument()
{
    // Cleared first, so a document that fails or is empty does not leave the previous one's text
    // behind.
    m_lastDocument.clear();
    m_writer->endDocument();
    const std::string file = m_writer->documentPath();
    // A document in which nothing was drawn wrote nothing, and sends nothing.
    if (file.empty())
        return;
    struct Remover {
        const std::string& file;
        ~Remover() { ::unlink(file.c_str()); }
    } remover{file};
    const int job = cupsSubmitPdf({m_queue, file, m_documentName, m_media});
    m_jobs.push_back(job);
    m_lastDocument = m_queue + ": job " + std::to_string(job) + ": " + m_documentName;
}

void CupsPrinterSurface::abortDocument()
{
    m_lastDocument.clear();
    m_writer->abortDocument();
    // This removes the folder's files; it is not a test for emptiness.
    m_folder.empty();
}

void CupsPrinterSurface::beginPrintJob()
{
    m_jobs.clear();
}

output::QueueJobs CupsPrinterSurface::cancelPrintJob()
{
    output::QueueJobs result;
    result.sent = static_cast<int>(m_jobs.size());
    for (const int job : m_jobs) {
        // A job in the Unknown state is still tried. With three jobs sent, one completed and two
        // cancelled, the result is sent 3, cancelled 2.
        const JobState state = cupsJobState(m_queue, job);
        if (state == JobState::Completed || state == JobState::Cancelled || state == JobState::Aborted)
            continue;
        try {
            cupsCancelJob(m_queue, job);
            ++result.cancelled;
        } catch (const support::PlatformError&) {
            // The job could not be stopped: it is not counted as cancelled.
        }
    }
    m_jobs.clear();
    return result;
}

} // namespace lumbra::print

#include "platform/qt/source_text.h"

#include "documents/settings_records.h"
#include "support/code_page.h"
#include "support/cp1252.h"

#include <QStringDecoder>

#include <memory>
#include <utility>
#include <vector>

namespace lumbra::platform::qt {

namespace {

QString decodeCp1252(std::string_view bytes)
{
    const std::u32string text = support::Cp1252ToUtf32(bytes);
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

// One stateless decoder per code page used, made on first use; null where Qt has none.
QStringDecoder* decoderFor(int codePage)
{
    static std::vector<std::pair<int, std::unique_ptr<QStringDecoder>>> decoders;
    for (auto& [number, decoder] : decoders) {
        if (number == codePage)
            return decoder.get();
    }
    const support::CodePageInfo* page = support::FindCodePage(codePage);
    std::unique_ptr<QStringDecoder> made;
    if (page != nullptr) {
        made = std::make_unique<QStringDecoder>(page->decoderName, QStringConverter::Flag::Stateless);
        if (!made->isValid())
            made.reset();
    }
    decoders.emplace_back(codePage, std::move(made));
    return decoders.back().second.get();
}

} // namespace

QString DecodeSource(std::string_view bytes, int codePage)
{
    // Windows-1252 keeps its own table: the five bytes it leaves undefined show as their C1 controls.
    if (codePage == support::DefaultCodePage)
        return decodeCp1252(bytes);
    QStringDecoder* decoder = decoderFor(codePage);
    if (decoder == nullptr)
        return decodeCp1252(bytes);
    return decoder->decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString DecodeSource(std::string_view bytes)
{
    return DecodeSource(bytes, documents::Settings().CodePage);
}

} // namespace lumbra::platform::qt

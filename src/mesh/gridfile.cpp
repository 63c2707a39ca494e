#include "mesh/gridfile.h"

#include "platform/savefile.h"

#include <QStringEncoder>

namespace strovik {

namespace {

constexpr const char *kCodePage = "windows-1251";

// The first character of the line that Windows-1251 has no byte for. The encoder writes 0x1A in
// its place, which the reader takes for the end of the file, so such a text must not be written.
QString firstUnencodable(const QString &line) {
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype length = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QString character = line.mid(i, length);
        QStringEncoder encoder(kCodePage);
        // The encoding runs when its result is taken.
        const QByteArray bytes = encoder.encode(character);
        if (encoder.hasError())
            return character;
        i += length;
    }
    return {};
}

} // namespace

QStringList textAreaLines(const QString &plainText) {
    QStringList lines = plainText.split(QLatin1Char('\n'));
    if (lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

QString writeProjectFile(const QString &path, const QStringList &lines) {
    QStringEncoder encoder(kCodePage);
    if (!encoder.isValid())
        return QStringLiteral("Файл %1 не записан: кодировка Windows-1251 недоступна.").arg(path);
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bytes += encoder.encode(lines.at(i));
        if (encoder.hasError())
            return QStringLiteral("Файл %1 не записан: символ «%2» в строке %3 нельзя записать в "
                                  "кодировке Windows-1251.")
                .arg(path, firstUnencodable(lines.at(i)))
                .arg(i + 1);
        bytes += "\r\n";
    }

    const QString reason = writeFileAtomically(path, bytes);
    if (!reason.isEmpty())
        return QStringLiteral("Не удалось записать файл %1: %2").arg(path, reason);
    return {};
}

} // namespace strovik

#include "mesh/gridfile.h"

#include "model/codepage.h"
#include "platform/savefile.h"

namespace strovik {

namespace {

// The line in Windows-1251 added to the bytes, or false with the line's first character that has
// no byte there. A surrogate without its pair is no character at all: it is refused as well,
// where the line's UTF-8 would carry a "?" in its place.
bool appendLine(QByteArray &bytes, const QString &line, QString &unencodable) {
    qsizetype whole = 0;
    while (whole < line.size()) {
        const QChar c = line.at(whole);
        if (c.isHighSurrogate() && whole + 1 < line.size() && line.at(whole + 1).isLowSurrogate())
            whole += 2;
        else if (!c.isSurrogate())
            ++whole;
        else
            break;
    }
    const Windows1251Text encoded = toWindows1251(line.first(whole).toStdString());
    if (!encoded.ok) {
        unencodable = QString::fromStdString(encoded.unencodable);
        return false;
    }
    if (whole < line.size()) {
        unencodable = line.at(whole);
        return false;
    }
    bytes += QByteArray::fromStdString(encoded.bytes);
    return true;
}

} // namespace

QStringList textAreaLines(const QString &plainText) {
    QStringList lines = plainText.split(QLatin1Char('\n'));
    if (lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

ProjectLinesBytes projectLinesBytes(const QStringList &lines) {
    ProjectLinesBytes result;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!appendLine(result.bytes, lines.at(i), result.unencodable)) {
            result.bytes.clear();
            result.badLine = int(i) + 1;
            return result;
        }
        result.bytes += "\r\n";
    }
    return result;
}

QString writeProjectFile(const QString &path, const QStringList &lines) {
    const ProjectLinesBytes file = projectLinesBytes(lines);
    if (file.badLine != 0)
        return QStringLiteral("Файл %1 не записан: символ «%2» в строке %3 нельзя записать в "
                              "кодировке Windows-1251.")
            .arg(path, file.unencodable)
            .arg(file.badLine);
    const QString reason = writeFileAtomically(path, file.bytes);
    if (!reason.isEmpty())
        return QStringLiteral("Не удалось записать файл %1: %2").arg(path, reason);
    return {};
}

} // namespace strovik

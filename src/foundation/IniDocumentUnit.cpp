/*
 * Parses an ini file's bytes into a list of classified lines and writes them back, keeping each
 * unchanged line's original bytes. Load and Parse rebuild the whole list. The lookups find a
 * section header by scanning from the top, then look for entries up to the next header. SetValue
 * and Remove edit the list in place, and ToBytes and Save write it out in the encoding and line
 * break chosen when it was parsed.
 */
#include "foundation/IniDocumentUnit.h"

#include "foundation/CodecUnit.h"
#include "foundation/FileErrorUnit.h"
#include "foundation/SaveFileUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString Clean(QString text)
{
    // The pair is replaced first so that a CRLF becomes one blank, not two. SetValue relies on
    // this to keep a key or value on a single line.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

} // namespace

bool TIniDocument::Load(const QString &path, QString *error)
{
    // Emptying the document first means a missing or unreadable file leaves an empty cp1251
    // document with CRLF breaks, not the previous contents.
    Parse(QByteArray());
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = FileErrors::Text(file);
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = FileErrors::Text(file);
        return false;
    }
    Parse(bytes);
    return true;
}

bool TIniDocument::Save(const QString &path, QString *error) const
{
    QSaveFile file(path);
    // Stops at the first step that fails. QSaveFile drops its temporary file when it goes out of
    // scope without commit, so the target stays as it was.
    if (SaveFiles::Open(file) && SaveFiles::Write(file, ToBytes()) && file.commit())
        return true;
    if (error)
        *error = FileErrors::Text(file);
    return false;
}

TIniDocument::TLine TIniDocument::ParseLine(const QString &text)
{
    TLine line;
    line.text = text;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        line.kind = Blank;
    } else if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) {
        line.kind = Comment;
    } else if (t.startsWith(QLatin1Char('[')) && t.indexOf(QLatin1Char(']')) > 0) {
        line.kind = Section;
        line.name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
    } else if (t.indexOf(QLatin1Char('=')) > 0) {
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        line.kind = Entry;
        line.name = t.left(eq).trimmed();
        line.value = t.mid(eq + 1).trimmed();
    }
    return line;
}

void TIniDocument::Parse(const QByteArray &input)
{
    m_lines.clear();
    m_eol = "\r\n";
    QByteArray bytes = input;
    // The mark decides the encoding for the whole file. It is stripped here, and ToBytes puts it
    // back.
    m_utf8 = bytes.startsWith(kUtf8Bom);
    const bool utf8 = m_utf8;
    if (utf8)
        bytes.remove(0, kUtf8Bom.size());

    bool eolSeen = false;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    auto addLine = [&](qsizetype from, qsizetype to) {
        const QByteArray raw = bytes.mid(from, to - from);
        const QString text = utf8 ? QString::fromUtf8(raw) : Codec::FromCp1251(raw);
        TLine line = ParseLine(text);
        line.raw = raw;
        m_lines.append(line);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        // A CRLF counts as one break, and a lone CR or LF is a break of its own. The first break
        // found sets m_eol, which ToBytes uses after every line.
        const bool crlf = c == '\r' && i + 1 < n && bytes[i + 1] == '\n';
        if (!eolSeen) {
            m_eol = crlf ? QByteArray("\r\n") : QByteArray(1, c);
            eolSeen = true;
        }
        addLine(start, i);
        if (crlf)
            ++i;
        start = i + 1;
    }
    // Text after the last break is still a line, while a final break adds no empty line. So
    // 'a\nb\n' and 'a\nb' both give two lines.
    if (start < n)
        addLine(start, n);
}

QByteArray TIniDocument::ToBytes() const
{
    QByteArray out = m_utf8 ? kUtf8Bom : QByteArray();
    for (const TLine &line : m_lines) {
        // Lines made by SetValue have no raw bytes, so they are encoded from their text. Every
        // line, the last included, is followed by m_eol.
        if (!line.raw.isEmpty())
            out += line.raw;
        else
            out += m_utf8 ? line.text.toUtf8() : Codec::ToCp1251(line.text);
        out += m_eol;
    }
    return out;
}

bool TIniDocument::CanStore(const QString &text) const
{
    // UTF-8 holds any text, so only a cp1251 document needs the check.
    return m_utf8 || Codec::Representable("CP1251", text);
}

int TIniDocument::FindSection(const QString &section) const
{
    const QString wanted = section.trimmed();
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Section && SameName(m_lines[i].name, wanted))
            return i;
    return -1;
}

int TIniDocument::SectionEnd(int header) const
{
    int i = header + 1;
    while (i < m_lines.size() && m_lines[i].kind != Section)
        ++i;
    return i;
}

int TIniDocument::FindEntry(int header, const QString &key) const
{
    // A missing section (-1) finds nothing, so Contains, Value and Remove need no separate check.
    if (header < 0)
        return -1;
    const QString wanted = key.trimmed();
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Entry && SameName(m_lines[i].name, wanted))
            return i;
    return -1;
}

bool TIniDocument::Contains(const QString &section, const QString &key) const
{
    return FindEntry(FindSection(section), key) >= 0;
}

QString TIniDocument::Value(const QString &section, const QString &key) const
{
    const int i = FindEntry(FindSection(section), key);
    return i < 0 ? QString() : m_lines[i].value;
}

void TIniDocument::SetValue(const QString &section, const QString &key, const QString &value)
{
    const QString k = Clean(key).trimmed();
    // The line is built as text and classified by ParseLine, so it carries no raw bytes and
    // ToBytes encodes it.
    const TLine line = ParseLine(k + QLatin1Char('=') + Clean(value).trimmed());
    int header = FindSection(section);
    if (header < 0) {
        // An unknown section is added at the end of the file, with this entry as its only line.
        m_lines.append(ParseLine(QLatin1Char('[') + Clean(section).trimmed() + QLatin1Char(']')));
        m_lines.append(line);
        return;
    }
    const int at = FindEntry(header, k);
    if (at >= 0) {
        m_lines[at] = line;
        return;
    }
    // After the section's last entry, ahead of trailing blanks and comments.
    int insert = header + 1;
    const int end = SectionEnd(header);
    // Example: a header at 3, entries at 4 and 5, a blank at 6 and a comment at 7 give insert 6. A
    // section with no entries gets the line right after its header.
    for (int i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Entry || m_lines[i].kind == Other)
            insert = i + 1;
    m_lines.insert(insert, line);
}

void TIniDocument::Remove(const QString &section, const QString &key)
{
    const int header = FindSection(section);
    // Each removal shifts the later lines, so the search restarts from the header until no entry
    // of the key is left.
    for (int i = FindEntry(header, key); i >= 0; i = FindEntry(header, key))
        m_lines.removeAt(i);
}

QStringList TIniDocument::Sections() const
{
    QStringList names;
    // A section name that appears twice is listed twice.
    for (const TLine &line : m_lines)
        if (line.kind == Section)
            names.append(line.name);
    return names;
}

QStringList TIniDocument::Keys(const QString &section) const
{
    QStringList keys;
    const int header = FindSection(section);
    if (header < 0)
        return keys;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Entry)
            keys.append(m_lines[i].name);
    return keys;
}

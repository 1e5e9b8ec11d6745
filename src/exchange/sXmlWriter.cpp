/*
 * Streams indented cp1251 XML into a file through one byte buffer: each write method converts its
 * text straight into the buffer, and FlushWhenFull hands the buffer to the file once it reaches
 * kFlushSize. The first failure goes once into Errors() and sets a flag that turns every later
 * write into a no-op, while the indent level still follows each OpenTag and CloseTag. CloseStream,
 * which the destructor also runs, writes what remains, flushes and closes the file, and may be
 * called more than once.
 */
#include "exchange/sXmlWriter.h"

#include "exchange/Cp1251TextUnit.h"
#include "foundation/FileErrorUnit.h"

namespace {

// The output is written to the file in pieces of this size: few system
// calls, and a buffer that stays the same whatever the file's size.
constexpr qsizetype kFlushSize = 1024 * 1024;

} // namespace

TSXmlWriter::TSXmlWriter(const QString &fileName) : m_fileName(fileName), m_file(fileName)
{
    SetVersion(QStringLiteral("TSXmlWriter"), QStringLiteral("1.0.0.1"), QStringLiteral("13.12.2026"));
    // The extra 4096 bytes let a piece that carries the buffer up to 4096 bytes past kFlushSize be
    // appended without a reallocation before the flush empties it.
    m_buffer.reserve(kFlushSize + 4096);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(QStringLiteral("Не удалось создать файл:\r\n%1\r\n%2").arg(fileName, FileErrors::Text(m_file)));
}

TSXmlWriter::~TSXmlWriter()
{
    CloseStream();
}

void TSXmlWriter::Fail(const QString &what)
{
    // Only the first problem is added to Errors().
    if (m_failed)
        return;
    m_failed = true;
    Errors().Add(what);
}

void TSXmlWriter::FlushWhenFull()
{
    if (m_buffer.size() < kFlushSize)
        return;
    if (m_file.write(m_buffer) != m_buffer.size())
        Fail(QStringLiteral("Не удалось записать файл:\r\n%1\r\n%2").arg(m_fileName, FileErrors::Text(m_file)));
    // Cleared whether or not the write succeeded.
    m_buffer.clear();
}

QByteArray TSXmlWriter::EscapedCp1251(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    Cp1251Text::Append(out, text, true);
    return out;
}

// The pieces of a file go straight into the output buffer, converted and
// escaped in place: no array of their own per tag or value.
bool TSXmlWriter::Writable() const
{
    return !m_failed && !m_closed;
}

void TSXmlWriter::WriteRaw(const QString &text)
{
    if (!Writable())
        return;
    Cp1251Text::Append(m_buffer, text, false);
    FlushWhenFull();
}

void TSXmlWriter::WriteText(const QString &text)
{
    if (!Writable())
        return;
    Cp1251Text::Append(m_buffer, text, true);
    FlushWhenFull();
}

void TSXmlWriter::PutIndentedLine()
{
    if (!Writable())
        return;
    m_buffer.append("\r\n", 2);
    m_buffer.append(2 * m_indent, ' ');
}

void TSXmlWriter::OpenTag(const QString &tag)
{
    PutIndentedLine();
    if (Writable()) {
        m_buffer.append('<');
        Cp1251Text::Append(m_buffer, tag, false);
        m_buffer.append('>');
        FlushWhenFull();
    }
    // The level rises even when nothing is written, so that CloseTag's decrement stays paired with
    // it.
    ++m_indent;
}

void TSXmlWriter::CloseTag(const QString &name, bool newLine)
{
    // Lowered first, so the end tag sits at its start tag's level: a tag opened at level 0 closes,
    // with newLine set, on a line without indentation.
    --m_indent;
    if (newLine)
        PutIndentedLine();
    if (!Writable())
        return;
    m_buffer.append("</", 2);
    Cp1251Text::Append(m_buffer, name, false);
    m_buffer.append('>');
    FlushWhenFull();
}

void TSXmlWriter::WriteElement(const QString &name, const QString &value, bool newLine, bool always)
{
    if (value.isEmpty() && !always)
        return;
    OpenTag(name);
    WriteText(value);
    CloseTag(name, newLine);
}

bool TSXmlWriter::CloseStream()
{
    if (m_closed)
        return !m_failed;
    // A failed file gets no more bytes; the buffer is then dropped and squeezed to release its
    // memory.
    if (!m_failed && !m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
        Fail(QStringLiteral("Не удалось записать файл:\r\n%1\r\n%2").arg(m_fileName, FileErrors::Text(m_file)));
    m_buffer.clear();
    m_buffer.squeeze();
    if (m_file.isOpen()) {
        if (!m_file.flush() && !m_failed)
            Fail(QStringLiteral("Не удалось записать файл:\r\n%1\r\n%2").arg(m_fileName, FileErrors::Text(m_file)));
        m_file.close();
    }
    // Once set, a second call only reports the earlier result.
    m_closed = true;
    return !m_failed;
}

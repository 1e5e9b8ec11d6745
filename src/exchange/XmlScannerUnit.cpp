#include "exchange/XmlScannerUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>

namespace {

// What a file from outside may ask of the parser: nothing. No network, no
// DTD loading or default attributes from it, no entity substitution; the
// "huge" option stays off so that libxml2's bounds on names and texts hold.
constexpr int kSafeOptions = XML_PARSE_NONET | XML_PARSE_NOXINCNODE;

QString FromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// A few problems (a byte the declared encoding lacks) reach only libxml2's
// generic handler, which would print them; the first one is kept here for
// the scanner that is reading, so that its refusal can name the reason.
thread_local QString *t_genericReason = nullptr;

void KeepGenericError(void *, const char *format, ...)
{
    if (!t_genericReason || !t_genericReason->isEmpty())
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    *t_genericReason = QString::fromUtf8(text).trimmed();
}

void SilenceGlobalErrors()
{
    xmlSetGenericErrorFunc(nullptr, KeepGenericError);
}

// Watches the bytes of a file on their way to the parser and stops them at
// the first start tag that passes a bound of TXmlScanner. It knows just
// enough of XML to find start tags: comments, CDATA sections, processing
// instructions, declarations and end tags are passed over, and inside a
// start tag "=" counts an attribute unless it stands in a quoted value.
class TStartTagBound {
public:
    // False once a start tag passed a bound; nothing more is taken then.
    // Text and end tags, most of a file's bytes, are passed over a run at a
    // time; only the bytes of markup are looked at one by one.
    bool Feed(const char *data, qint64 size)
    {
        for (qint64 i = 0; i < size && m_refusal.isEmpty();) {
            if (m_mode == TMode::Text || m_mode == TMode::EndTag) {
                const char stop = m_mode == TMode::Text ? '<' : '>';
                const auto *found = static_cast<const char *>(std::memchr(data + i, stop, size - i));
                const qint64 end = found ? found - data : size;
                Pass(data + i, end - i);
                i = end;
                if (!found)
                    break;
            }
            Take(data[i]);
            ++i;
        }
        return m_refusal.isEmpty();
    }
    bool Refused() const { return !m_refusal.isEmpty(); }
    const QString &Refusal() const { return m_refusal; }
    // Where the refused tag starts.
    int Line() const { return m_tagLine; }
    int Column() const { return m_tagColumn; }

private:
    enum class TMode { Text, Open, Bang, StartTag, EndTag, Comment, CData, Instruction, Declaration };

    // Bytes that change nothing but the position.
    void Pass(const char *data, qint64 size)
    {
        const char *end = data + size;
        for (const char *p = data; p < end;) {
            const auto *newline = static_cast<const char *>(std::memchr(p, '\n', end - p));
            if (!newline) {
                m_column += static_cast<int>(end - p);
                break;
            }
            ++m_line;
            m_column = 0;
            p = newline + 1;
        }
        m_last = 0;
        m_beforeLast = 0;
        m_wasOpen = false;
    }

    void Take(char c)
    {
        if (c == '\n') {
            ++m_line;
            m_column = 0;
        } else {
            ++m_column;
        }
        switch (m_mode) {
        case TMode::Text:
            if (c == '<') {
                m_mode = TMode::Open;
                m_tagLine = m_line;
                m_tagColumn = m_column;
            }
            break;
        case TMode::Open:
            if (c == '!') {
                m_mode = TMode::Bang;
                m_bang.clear();
            } else if (c == '?') {
                m_mode = TMode::Instruction;
            } else if (c == '/') {
                m_mode = TMode::EndTag;
            } else if (c == '>') {
                m_mode = TMode::Text; // not XML: the parser says so
            } else {
                m_mode = TMode::StartTag;
                m_tagBytes = 2;
                m_attributes = 0;
                m_quote = 0;
            }
            break;
        case TMode::Bang: {
            static const QByteArray comment("--");
            static const QByteArray cdata("[CDATA[");
            m_bang.append(c);
            if (comment.startsWith(m_bang)) {
                if (m_bang == comment)
                    m_mode = TMode::Comment;
            } else if (cdata.startsWith(m_bang)) {
                if (m_bang == cdata)
                    m_mode = TMode::CData;
            } else {
                m_mode = c == '>' ? TMode::Text : TMode::Declaration;
            }
            break;
        }
        case TMode::Comment:
            if (c == '>' && m_last == '-' && m_beforeLast == '-')
                m_mode = TMode::Text;
            break;
        case TMode::CData:
            if (c == '>' && m_last == ']' && m_beforeLast == ']')
                m_mode = TMode::Text;
            break;
        case TMode::Instruction:
            if (c == '>' && m_last == '?')
                m_mode = TMode::Text;
            break;
        case TMode::EndTag:
        case TMode::Declaration:
            if (c == '>')
                m_mode = TMode::Text;
            break;
        case TMode::StartTag:
            ++m_tagBytes;
            if (m_quote) {
                if (c == m_quote)
                    m_quote = 0;
            } else if (c == '"' || c == '\'') {
                m_quote = c;
            } else if (c == '=') {
                ++m_attributes;
            } else if (c == '>') {
                m_mode = TMode::Text;
            }
            if (m_attributes > TXmlScanner::kMaxAttributes)
                m_refusal = QStringLiteral("Открывающий тег содержит больше %1 атрибутов: это не файл обмена.")
                                .arg(TXmlScanner::kMaxAttributes);
            else if (m_tagBytes > TXmlScanner::kMaxStartTagBytes)
                m_refusal = QStringLiteral("Открывающий тег длиннее %1 байт: это не файл обмена.")
                                .arg(TXmlScanner::kMaxStartTagBytes);
            break;
        }
        // A closing sequence never reaches back into its opening one.
        const bool opened = m_mode == TMode::Comment || m_mode == TMode::CData || m_mode == TMode::Instruction;
        m_beforeLast = opened && m_wasOpen ? m_last : 0;
        m_last = opened && m_wasOpen ? c : 0;
        m_wasOpen = opened;
    }

    TMode m_mode = TMode::Text;
    QByteArray m_bang;
    char m_quote = 0;
    int m_attributes = 0;
    qint64 m_tagBytes = 0;
    char m_last = 0;
    char m_beforeLast = 0;
    bool m_wasOpen = false;
    int m_line = 1;
    int m_column = 0;
    int m_tagLine = 0;
    int m_tagColumn = 0;
    QString m_refusal;
};

} // namespace

struct TXmlScanner::TState {
    xmlTextReaderPtr reader = nullptr;
    xmlSchemaPtr schema = nullptr;
    xmlSchemaValidCtxtPtr valid = nullptr;
    bool raised = false;
    QString reason;
    int line = 0;
    int column = 0;
    // The file, read through the bound of start tags.
    QFile input;
    TStartTagBound bound;
    // Element names, each made a QString once: a file of many records
    // repeats a few names, which the reader's dictionary keeps at one
    // address each. The bytes are compared all the same, so that an address
    // used again for another name is never taken for the old one.
    struct TName {
        QByteArray bytes;
        QString text;
    };
    QHash<const xmlChar *, TName> names;

    const QString &Name(const xmlChar *name)
    {
        static const QString none;
        if (!name)
            return none;
        const char *bytes = reinterpret_cast<const char *>(name);
        auto found = names.find(name);
        if (found == names.end())
            found = names.insert(name, TName{QByteArray(bytes), FromXml(name)});
        else if (qstrcmp(found->bytes, bytes) != 0)
            *found = TName{QByteArray(bytes), FromXml(name)};
        return found->text;
    }

    static int ReadInput(void *context, char *buffer, int length)
    {
        auto *state = static_cast<TState *>(context);
        const qint64 got = state->input.read(buffer, length);
        if (got < 0 || !state->bound.Feed(buffer, got))
            return -1;
        return static_cast<int>(got);
    }
    // The file is closed with the scanner, not by the parser.
    static int CloseInput(void *) { return 0; }

    static void OnError(void *userData, xmlErrorPtr error)
    {
        auto *state = static_cast<TState *>(userData);
        if (!error || state->raised || error->level < XML_ERR_ERROR)
            return;
        state->raised = true;
        state->reason = FromXml(reinterpret_cast<const xmlChar *>(error->message)).trimmed();
        state->line = error->line;
        state->column = error->int2;
        // Validity errors carry no column; the parser's position is the
        // nearest one there is.
        if (state->reader && state->column <= 0)
            state->column = xmlTextReaderGetParserColumnNumber(state->reader);
        if (state->reader && state->line <= 0)
            state->line = xmlTextReaderGetParserLineNumber(state->reader);
    }
};

TXmlScanner::TXmlScanner() : m_state(std::make_unique<TState>())
{
    xmlInitParser();
}

TXmlScanner::~TXmlScanner()
{
    Close();
    if (m_state->valid)
        xmlSchemaFreeValidCtxt(m_state->valid);
    if (m_state->schema)
        xmlSchemaFree(m_state->schema);
}

void TXmlScanner::Close()
{
    if (m_state->reader) {
        xmlFreeTextReader(m_state->reader);
        m_state->reader = nullptr;
    }
    // The names' addresses belong to the reader's dictionary, gone with it.
    m_state->names.clear();
    m_state->input.close();
    m_depth = 0;
    m_name.clear();
    m_text.clear();
}

void TXmlScanner::Fail(const QString &reason, int line, int column)
{
    if (m_failed)
        return;
    m_failed = true;
    m_error.reason = reason;
    m_error.line = line;
    m_error.column = column;
}

void TXmlScanner::CaptureRaised()
{
    Fail(m_state->reason, m_state->line, m_state->column);
}

bool TXmlScanner::LoadSchema(const QString &schemaPath)
{
    SilenceGlobalErrors();
    const QFileInfo info(schemaPath);
    if (!info.isFile() || !info.isReadable()) {
        Fail(QStringLiteral("Не найдена XSD-схема: %1").arg(schemaPath));
        return false;
    }
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(QFile::encodeName(schemaPath).constData());
    if (!parser) {
        Fail(QStringLiteral("Не удалось начать чтение XSD-схемы: %1").arg(schemaPath));
        return false;
    }
    TState errors;
    xmlSchemaSetParserStructuredErrors(parser, &TState::OnError, &errors);
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (!schema) {
        Fail(QStringLiteral("XSD-схема %1 не читается: %2").arg(schemaPath, errors.reason), errors.line, errors.column);
        return false;
    }
    m_state->schema = schema;
    m_state->valid = xmlSchemaNewValidCtxt(schema);
    if (!m_state->valid) {
        Fail(QStringLiteral("Не удалось начать проверку по XSD-схеме: %1").arg(schemaPath));
        return false;
    }
    return true;
}

bool TXmlScanner::Open(const QString &path)
{
    Close();
    m_failed = false;
    m_error = TError();
    m_state->raised = false;
    SilenceGlobalErrors();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        Fail(QStringLiteral("Не удается открыть файл: %1").arg(path));
        return false;
    }
    if (info.size() == 0) {
        Fail(QStringLiteral("Файл пуст: %1").arg(path));
        return false;
    }
    m_state->input.setFileName(path);
    if (!m_state->input.open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("Не удается открыть файл: %1").arg(path));
        return false;
    }
    m_state->bound = TStartTagBound();
    m_state->reader = xmlReaderForIO(&TState::ReadInput, &TState::CloseInput, m_state.get(),
                                     QFile::encodeName(path).constData(), nullptr, kSafeOptions);
    if (!m_state->reader) {
        if (m_state->bound.Refused())
            Fail(m_state->bound.Refusal(), m_state->bound.Line(), m_state->bound.Column());
        else
            Fail(QStringLiteral("Не удается открыть файл: %1").arg(path));
        m_state->input.close();
        return false;
    }
    xmlTextReaderSetStructuredErrorHandler(m_state->reader, &TState::OnError, m_state.get());
    if (m_state->valid) {
        xmlSchemaSetValidStructuredErrors(m_state->valid, &TState::OnError, m_state.get());
        if (xmlTextReaderSchemaValidateCtxt(m_state->reader, m_state->valid, 0) != 0) {
            Fail(QStringLiteral("Не удалось начать проверку по XSD-схеме."));
            return false;
        }
        xmlSchemaSetValidStructuredErrors(m_state->valid, &TState::OnError, m_state.get());
    }
    return true;
}

TXmlScanner::TPart TXmlScanner::Read()
{
    if (m_failed || !m_state->reader)
        return TPart::Error;
    m_genericReason.clear();
    for (;;) {
        t_genericReason = &m_genericReason;
        const int result = xmlTextReaderRead(m_state->reader);
        t_genericReason = nullptr;
        // The parser's own words for a stopped file would be about reading.
        if (m_state->bound.Refused()) {
            Fail(m_state->bound.Refusal(), m_state->bound.Line(), m_state->bound.Column());
            return TPart::Error;
        }
        if (m_state->raised) {
            CaptureRaised();
            return TPart::Error;
        }
        if (result < 0) {
            const QString reason =
                m_genericReason.isEmpty() ? QStringLiteral("Файл не читается как XML.") : m_genericReason;
            Fail(reason, xmlTextReaderGetParserLineNumber(m_state->reader),
                 xmlTextReaderGetParserColumnNumber(m_state->reader));
            return TPart::Error;
        }
        if (result == 0) {
            if (m_state->valid && xmlTextReaderIsValid(m_state->reader) != 1) {
                Fail(QStringLiteral("Файл не соответствует XSD-схеме."));
                return TPart::Error;
            }
            return TPart::End;
        }
        switch (xmlTextReaderNodeType(m_state->reader)) {
        case XML_READER_TYPE_ELEMENT:
            m_depth = xmlTextReaderDepth(m_state->reader) + 1;
            if (m_depth > kMaxDepth) {
                Fail(QStringLiteral("Элементы вложены глубже %1 уровней: это не файл обмена.").arg(kMaxDepth),
                     xmlTextReaderGetParserLineNumber(m_state->reader));
                return TPart::Error;
            }
            m_name = m_state->Name(xmlTextReaderConstName(m_state->reader));
            m_empty = xmlTextReaderIsEmptyElement(m_state->reader) == 1;
            return TPart::StartTag;
        case XML_READER_TYPE_END_ELEMENT:
            m_depth = xmlTextReaderDepth(m_state->reader) + 1;
            m_name = m_state->Name(xmlTextReaderConstName(m_state->reader));
            return TPart::EndTag;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
            m_text = Normalized(FromXml(xmlTextReaderConstValue(m_state->reader)));
            if (m_text.isEmpty())
                continue;
            return TPart::Text;
        case XML_READER_TYPE_DOCUMENT_TYPE:
        case XML_READER_TYPE_ENTITY_REFERENCE:
        case XML_READER_TYPE_ENTITY:
            // Exchange files never declare a document type; one that does is
            // refused before any of its entities could be used.
            Fail(QStringLiteral("Файл содержит объявление типа документа (DOCTYPE) или сущности: "
                                "такие файлы не принимаются."),
                 xmlTextReaderGetParserLineNumber(m_state->reader));
            return TPart::Error;
        default:
            continue;
        }
    }
}

qint64 TXmlScanner::BytesRead() const
{
    return m_state->input.isOpen() ? m_state->input.pos() : 0;
}

QString TXmlScanner::Attributes() const
{
    QStringList pairs;
    xmlTextReaderPtr reader = m_state->reader;
    if (!reader || xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT)
        return QString();
    if (xmlTextReaderMoveToFirstAttribute(reader) == 1) {
        do {
            pairs << QStringLiteral("%1=\"%2\"")
                         .arg(FromXml(xmlTextReaderConstName(reader)), FromXml(xmlTextReaderConstValue(reader)));
        } while (xmlTextReaderMoveToNextAttribute(reader) == 1);
        xmlTextReaderMoveToElement(reader);
    }
    return pairs.join(QLatin1Char(' '));
}

QString TXmlScanner::Attribute(const QString &name) const
{
    xmlTextReaderPtr reader = m_state->reader;
    if (!reader || xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT)
        return QString();
    xmlChar *value = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar *>(name.toUtf8().constData()));
    const QString text = FromXml(value);
    xmlFree(value);
    return text;
}

QString TXmlScanner::Normalized(const QString &text)
{
    // XML's white space only: a no-break space inside a name is a character
    // of the name.
    const auto isBlank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    };
    // Most texts are already so: kept as they are, without a copy.
    bool already = text.isEmpty() || (!isBlank(text.front()) && !isBlank(text.back()));
    for (qsizetype i = 1; already && i < text.size(); ++i)
        already = !isBlank(text[i]) || (text[i] == QLatin1Char(' ') && !isBlank(text[i - 1]));
    if (already)
        return text;
    QString out;
    out.reserve(text.size());
    bool pendingBlank = false;
    for (QChar c : text) {
        if (isBlank(c)) {
            pendingBlank = !out.isEmpty();
            continue;
        }
        if (pendingBlank)
            out.append(QLatin1Char(' '));
        pendingBlank = false;
        out.append(c);
    }
    return out;
}

#include "exchange/XmlScannerUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdarg>
#include <cstdio>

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

} // namespace

struct TXmlScanner::TState {
    xmlTextReaderPtr reader = nullptr;
    xmlSchemaPtr schema = nullptr;
    xmlSchemaValidCtxtPtr valid = nullptr;
    bool raised = false;
    QString reason;
    int line = 0;
    int column = 0;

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
    m_state->reader = xmlReaderForFile(QFile::encodeName(path).constData(), nullptr, kSafeOptions);
    if (!m_state->reader) {
        Fail(QStringLiteral("Не удается открыть файл: %1").arg(path));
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
            m_name = FromXml(xmlTextReaderConstName(m_state->reader));
            m_empty = xmlTextReaderIsEmptyElement(m_state->reader) == 1;
            return TPart::StartTag;
        case XML_READER_TYPE_END_ELEMENT:
            m_depth = xmlTextReaderDepth(m_state->reader) + 1;
            m_name = FromXml(xmlTextReaderConstName(m_state->reader));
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

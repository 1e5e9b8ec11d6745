#pragma once

#include <QString>
#include <memory>

// A pull scanner over libxml2's xmlTextReader, set up for files that come
// from outside: no network, no DTD loading, no entity substitution, and a
// file that carries a document type declaration or nests elements deeper
// than kMaxDepth is refused outright. Text longer than libxml2's own bound
// (10 MB, the "huge" option stays off) is refused by the parser. A start
// tag with more than kMaxAttributes attributes, or longer than
// kMaxStartTagBytes, is refused as the bytes come in, before the parser
// sees it whole: its check of repeated attributes takes time that grows
// with the square of their count.
//
// Parts come in file order; comments, processing instructions and white
// space between tags are skipped. Text and CDATA come trimmed, each run of
// white space inside made one blank.
class TXmlScanner {
public:
    enum class TPart { StartTag, EndTag, Text, End, Error };

    // Elements may be nested this deep (the root is 1); a deeper one fails.
    static constexpr int kMaxDepth = 99;
    // What one start tag may hold: an exchange file's hold one or two
    // attributes and a few dozen bytes.
    static constexpr int kMaxAttributes = 256;
    static constexpr int kMaxStartTagBytes = 64 * 1024;

    struct TError {
        QString reason;
        int line = 0;
        int column = 0;
    };

    TXmlScanner();
    ~TXmlScanner();
    TXmlScanner(const TXmlScanner &) = delete;
    TXmlScanner &operator=(const TXmlScanner &) = delete;

    // Starts at the beginning of the file; false with Error() when it cannot
    // be opened. A schema (from LoadSchema) validates while scanning.
    bool Open(const QString &path);
    void Close();
    // Loads an XSD schema for the next Open; false with the reason in
    // Error() when it cannot be read or is no schema.
    bool LoadSchema(const QString &schemaPath);

    TPart Read();
    // The bytes of the file handed to the parser so far.
    qint64 BytesRead() const;

    // Of the last part: the element's name, its depth (root 1), whether it
    // was an empty-element tag, its attributes as name="value" pairs joined
    // by one blank; the text of a text part.
    const QString &Name() const { return m_name; }
    int Depth() const { return m_depth; }
    bool IsEmptyElement() const { return m_empty; }
    QString Attributes() const;
    QString Attribute(const QString &name) const;
    const QString &Text() const { return m_text; }

    // The first problem met: parse, validity, refusal or file error.
    const TError &Error() const { return m_error; }
    bool Failed() const { return m_failed; }

    // White space trimmed and each inner run made one blank.
    static QString Normalized(const QString &text);

private:
    struct TState;
    void Fail(const QString &reason, int line = 0, int column = 0);
    void CaptureRaised();

    std::unique_ptr<TState> m_state;
    QString m_name;
    QString m_text;
    int m_depth = 0;
    bool m_empty = false;
    bool m_failed = false;
    TError m_error;
    QString m_genericReason;
};

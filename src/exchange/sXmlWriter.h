#pragma once

#include "foundation/ClassBaseOneUnit.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// A streaming writer of indented XML text in cp1251, lines separated by
// CR LF: every start tag begins a new line indented by two blanks a level,
// a leaf keeps its text and end tag on the same line. Nothing is held but a
// small output buffer, so a file of any size is written in constant memory.
//
// A file that cannot be created or written leaves a line in Errors() and
// makes every later write a no-op; the caller looks at Errors() (or at
// Failed()) once the file is closed.
class TSXmlWriter : public TClassBaseOne {
public:
    // Creates (truncates) fileName; indent level 0.
    explicit TSXmlWriter(const QString &fileName);
    ~TSXmlWriter() override;

    const QString &FileName() const { return m_fileName; }
    int IndentLevel() const { return m_indent; }
    bool Failed() const { return m_failed; }

    // The text as it stands, in cp1251.
    void WriteRaw(const QString &text);
    // The text with & < > " ' replaced by their entities, in cp1251.
    void WriteText(const QString &text);
    // CR LF, the indentation, "<" tag ">"; one level deeper. The tag text may
    // carry attributes and is written as it stands.
    void OpenTag(const QString &tag);
    // One level up; with newLine a line of its own at that level; "</" name ">".
    void CloseTag(const QString &name, bool newLine);
    // A leaf: skipped when value is empty unless always is set.
    void WriteElement(const QString &name, const QString &value, bool newLine = false, bool always = true);
    // Flushes and closes the file; later writes are refused. False (with a
    // line in Errors()) when the file could not be written completely.
    bool CloseStream();

    // text escaped for element content, in cp1251.
    static QByteArray EscapedCp1251(const QString &text);

private:
    void FlushWhenFull();
    bool Writable() const;
    void PutIndentedLine();
    void Fail(const QString &what);

    QString m_fileName;
    QFile m_file;
    QByteArray m_buffer;
    int m_indent = 0;
    bool m_failed = false;
    bool m_closed = false;
};

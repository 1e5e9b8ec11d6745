#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// An ini file held as its lines, so that rewriting it changes only the lines
// that were set or removed: comments, unknown lines and the layout of the
// rest stay as they were, byte for byte. Text is cp1251; a file that starts
// with a UTF-8 byte-order mark is UTF-8 and stays so, since someone chose
// that to hold what cp1251 cannot. Section and key names are looked up
// without regard to case; entries before the first section belong to no
// section and are never found.
class TIniDocument {
public:
    // A missing file gives an empty document; false, with the reason in
    // error, when the file exists but cannot be read (the document is then
    // empty and must not be saved over it).
    bool Load(const QString &path, QString *error = nullptr);
    // Writes the whole document to a temporary file beside path and renames
    // it over path only once every byte was written: a failure (a full
    // disk, a folder without write access) leaves the old file as it was
    // and gives the reason in error.
    bool Save(const QString &path, QString *error = nullptr) const;

    void Parse(const QByteArray &bytes);
    QByteArray ToBytes() const;

    bool Contains(const QString &section, const QString &key) const;
    // The first entry of the key in the first section of that name;
    // empty when absent. Blanks around the value are not part of it.
    QString Value(const QString &section, const QString &key) const;
    // Replaces the first entry of the key or adds one at the end of the
    // section (the section at the end of the file). Names are written as
    // given; a line break inside the value becomes a blank.
    void SetValue(const QString &section, const QString &key, const QString &value);
    // Removes every entry of the key in that section.
    void Remove(const QString &section, const QString &key);

    // True when the document's encoding holds every character of text.
    bool CanStore(const QString &text) const;
    bool IsUtf8() const { return m_utf8; }

    QStringList Sections() const;
    QStringList Keys(const QString &section) const;

private:
    enum TKind { Blank, Comment, Section, Entry, Other };
    struct TLine {
        TKind kind = Other;
        QString name;   // section name or key, as written (trimmed)
        QString value;  // entry value, trimmed
        QString text;   // the whole line as text
        QByteArray raw; // the line's original bytes; empty once changed
    };

    static TLine ParseLine(const QString &text);
    // Index of the header of the first section named section, or -1.
    int FindSection(const QString &section) const;
    // Index past the last line of the section whose header is at header.
    int SectionEnd(int header) const;
    int FindEntry(int header, const QString &key) const;

    QVector<TLine> m_lines;
    QByteArray m_eol = "\r\n";
    bool m_utf8 = false;
};

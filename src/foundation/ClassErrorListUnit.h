/*
 * Message collections. TClassErrorItem holds one ordered list of text lines, and TClassErrorList
 * groups an errors, a warnings and a notes item for one object.
 */
#pragma once

#include <QString>
#include <QStringList>

// One list of message lines.
class TClassErrorItem {
public:
    TClassErrorItem();

    // Used by GetText to join lines when no separator is passed; CRLF by default and after Clear.
    QString Separator;
    // Put before each added line whose own prefix argument is empty.
    QString Prefix;

    void Clear();
    void Add(const QString &line, const QString &prefix = QString());
    void AddList(const QStringList &lines, const QString &prefix = QString());
    int Count() const { return static_cast<int>(m_lines.size()); }
    QString GetText(const QString &separator = QString()) const;
    void RemoveDuplicates();
    void Assign(const TClassErrorItem *source);

    // A reference into the item, so a later Add or Clear changes what it shows.
    const QStringList &Lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// The message lists of one object: errors block, warnings are asked about.
class TClassErrorList {
public:
    TClassErrorList();

    QString Separator;
    QString Prefix;
    TClassErrorItem Errors;
    TClassErrorItem Warnings;
    TClassErrorItem Notes;

    void Clear();
    void SetPrefix(const QString &text);
    void Assign(const TClassErrorList *source);
};

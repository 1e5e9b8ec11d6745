#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Text helpers. No instances are needed: every operation is static, and the
// accessor TCF hands out a stateless object for callers that prefer
// TCF::String().TagValue(...).
//
// A "set" of characters is a text listing its characters ("0123456789").
class TClassCFString {
public:
    // A new GUID, upper case, 38 characters with braces; options containing
    // "[NOBRACE]" give the 36 characters without them.
    static QString NewGuid(const QString &options = {});

    static QString RemoveChars(const QString &text, const QString &set);
    static QString KeepChars(const QString &text, const QString &set);
    // Doubled pieces collapse until none is left ("a   b" -> "a b" for " ").
    static QString CollapseRepeats(const QString &text, const QString &piece);
    static QString CollapseRepeats(const QString &text, const QStringList &pieces);

    // Field index (from 0) of text split by separator; empty when there are
    // fewer fields; with toEnd everything after the index-th separator.
    static QString GetField(const QString &text, int index, bool toEnd = false,
                            const QString &separator = QStringLiteral(","));

    static int IndexOfText(const QStringList &list, const QString &text, bool byMask = false);
    static int IndexOfInt(const QList<int> &list, int value);

    // Right-aligned in width: fill before the text, then the last width
    // characters (a longer text keeps its tail: 123 to width 2 is 23).
    static QString PadLeft(const QString &text, int width, QChar fill = QLatin1Char(' '));

    // Position (from 1) of the n-th occurrence of piece, forward from
    // position from (0 means 1) or, for a negative from, backward from
    // position length + from + 1; 0 when not found.
    static int FindNth(const QString &piece, const QString &text, bool ignoreCase, int n, int from = 0);
    static int CountChars(const QString &text, const QString &set, int from = 1);
    // Non-overlapping occurrences of piece from position from (from 1).
    static int CountText(const QString &text, const QString &piece, int from = 1);
    // The largest entry that reads as an integer; empty when none does.
    static QString MaxIntText(const QStringList &list);

    // "*" any run, "?" one character; "**", "*?" and "?*" count as one "*".
    // Case matters.
    static bool MatchMask(const QString &text, const QString &mask);

    // op GET, SET, DEL or FIND on the field <tag>value</tag> inside text.
    static QString TagValue(const QString &op, const QString &text, const QString &value, const QString &tag);

    // Compares the first parts fields of two dotted versions (each brought to
    // four fields, blank ones 0): 1, 0 or -1. A field that is not an integer
    // throws EConvertError.
    static int CompareVersions(const QString &a, const QString &b, int parts);

    // The fields as integers; a bad field is skipped when lenient, otherwise
    // the whole result is empty.
    static QList<int> SplitInts(const QString &text, bool lenient, const QString &separator = QStringLiteral(","));
    static QString JoinInts(const QList<int> &list, const QString &separator = QStringLiteral(","));

    // Reads a whole integer (surrounding blanks allowed, optional sign).
    static bool TryReadInt(const QString &text, int &value);

    // Keyboard layouts belong to the desktop session here; the operations
    // exist for their callers, switch nothing and report success.
    static bool SwitchToRussianLayout();
    // The current layout identifier of 8 characters; empty here.
    static QString KeyboardLayoutName();
    static bool ActivateKeyboardLayout(const QString &layoutId);
};

/*
 * Builds local filter texts from filter-row entries and tests buffered rows against such texts.
 * ColumnCondition and RowExpression produce SQL-like conditions, and RewriteExpression turns them
 * into the local syntax. Parse runs the recursive-descent TParser over a text to build a TNode
 * tree whose leaves hold a field index, an operator and a prepared literal. Matches walks that
 * tree for one row through Evaluate, which reads the cell from the dataset and compares it as a
 * number, a date or display text. A text that fails to parse leaves the tree empty, so every row
 * then matches.
 */
#include "ui/framework/grid/GridFilterUnit.h"

#include "database/DataSetUnit.h"
#include "database/SqlTextUnit.h"
#include "ui/framework/FieldTextUnit.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

// And and Or use both children, Not uses only left, and Compare uses the comparison fields below
// with no children.
struct TGridFilter::TNode {
    enum Kind { And, Or, Not, Compare } kind = Compare;
    std::unique_ptr<TNode> left, right;
    // Comparison
    int field = -1;
    QString op; // "=", "<>", "<", ">", "<=", ">=", "LIKE", "NOT LIKE"
    // Set when the literal is the word NULL; text then stays empty and only = and <> can be true.
    bool literalNull = false;
    QString text; // the literal as written
    // True when the literal text reads as a double, quoted or not; number is used only against
    // numeric cells.
    bool isNumber = false;
    double number = 0;
    // Built only for LIKE, NOT LIKE, = and <> when the text holds a '*'; anchored and
    // case-insensitive, so the whole display text must match.
    QRegularExpression pattern; // for "*" texts
    bool hasPattern = false;
};

namespace {

QString Quoted(const QString &text)
{
    return SqlText::Quoted(text);
}

bool IsNumeric(TFieldType type)
{
    return type == TFieldType::Integer || type == TFieldType::LargeInt || type == TFieldType::Float;
}

// Numbers go unquoted only when the type is numeric and the text reads as a double: "12.5" in a
// Float column gives 12.5, while "abc" in a Float column or "12" in a String column is quoted.
QString Literal(const QString &value, TFieldType type)
{
    bool ok = false;
    value.trimmed().toDouble(&ok);
    return IsNumeric(type) && ok ? value.trimmed() : Quoted(value.trimmed());
}

// A small reader of filter texts.
class TParser {
public:
    TParser(const QString &text, const TDataSet &dataSet) : m_text(text), m_dataSet(dataSet) {}

    // The whole text must be one OR expression; anything left over is an error, so "[A] = 1 )"
    // fails on the trailing parenthesis.
    std::unique_ptr<TGridFilter::TNode> Parse()
    {
        auto node = Or();
        SkipBlanks();
        if (m_pos < m_text.size())
            Fail(QStringLiteral("Лишний текст в выражении фильтра: ") + m_text.mid(m_pos));
        return node;
    }
    QString Error;

private:
    using TNode = TGridFilter::TNode;

    // Only the first error is kept, and moving to the end makes every later Word and Symbol fail,
    // so the descent unwinds without reading more.
    void Fail(const QString &text)
    {
        if (Error.isEmpty())
            Error = text;
        m_pos = m_text.size();
    }
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    // Matches a keyword case-insensitively only as a whole word: "ORDER" is not read as OR because
    // a letter follows.
    bool Word(const char *word)
    {
        SkipBlanks();
        const QLatin1String w(word);
        if (QStringView(m_text).mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = m_pos + w.size();
        if (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == QLatin1Char('_')))
            return false;
        m_pos = end;
        return true;
    }
    // Unlike Word, the match is case-sensitive and needs no word boundary after it.
    bool Symbol(const char *symbol)
    {
        SkipBlanks();
        const QLatin1String s(symbol);
        if (!QStringView(m_text).mid(m_pos).startsWith(s))
            return false;
        m_pos += s.size();
        return true;
    }
    std::unique_ptr<TNode> Join(TNode::Kind kind, std::unique_ptr<TNode> left, std::unique_ptr<TNode> right)
    {
        auto node = std::make_unique<TNode>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }
    // Or calls And for its operands, so AND binds tighter and both are left-associative: "A=1 OR
    // B=2 AND C=3" gives Or(A, And(B, C)).
    std::unique_ptr<TNode> Or()
    {
        auto node = And();
        while (Error.isEmpty() && Word("OR"))
            node = Join(TNode::Or, std::move(node), And());
        return node;
    }
    std::unique_ptr<TNode> And()
    {
        auto node = Unary();
        while (Error.isEmpty() && Word("AND"))
            node = Join(TNode::And, std::move(node), Unary());
        return node;
    }
    std::unique_ptr<TNode> Unary()
    {
        // NOT recurses into Unary, so "NOT NOT x" nests two Not nodes and NOT applies to a single
        // comparison or a parenthesised group.
        if (Word("NOT"))
            return Join(TNode::Not, Unary(), nullptr);
        if (Symbol("(")) {
            auto node = Or();
            if (!Symbol(")"))
                Fail(QStringLiteral("Нет закрывающей скобки в выражении фильтра."));
            return node;
        }
        return Comparison();
    }
    // A field name is either bracketed, which allows spaces and any other characters up to ']', or
    // a run of letters, digits and underscores; on any failure the node returned has no operator
    // and is discarded, because Error is set.
    std::unique_ptr<TNode> Comparison()
    {
        auto node = std::make_unique<TNode>();
        SkipBlanks();
        QString name;
        if (Symbol("[")) {
            const qsizetype end = m_text.indexOf(QLatin1Char(']'), m_pos);
            if (end < 0) {
                Fail(QStringLiteral("Нет закрывающей скобки имени поля."));
                return node;
            }
            name = m_text.mid(m_pos, end - m_pos);
            m_pos = end + 1;
        } else {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_')))
                ++m_pos;
            name = m_text.mid(start, m_pos - start);
        }
        const TField *field = m_dataSet.FindField(name);
        if (!field) {
            Fail(QStringLiteral("Поле не найдено: ") + name);
            return node;
        }
        node->field = field->Index();
        // After a field, NOT must be followed by LIKE; "[A] NOT = 1" is an error.
        if (Word("NOT")) {
            if (!Word("LIKE"))
                Fail(QStringLiteral("Ожидается LIKE после NOT."));
            node->op = QStringLiteral("NOT LIKE");
        } else if (Word("LIKE")) {
            node->op = QStringLiteral("LIKE");
        } else {
            // Two-character operators are tried first, so "<=" is not read as "<" followed by a
            // value starting with "=".
            for (const char *op : {"<>", "<=", ">=", "=", "<", ">"}) {
                if (Symbol(op)) {
                    node->op = QLatin1String(op);
                    break;
                }
            }
            if (node->op.isEmpty()) {
                Fail(QStringLiteral("Ожидается знак сравнения после поля ") + name);
                return node;
            }
        }
        Value(*node);
        return node;
    }
    // The value is a quoted text with doubled apostrophes (so 'O''Neil' reads as O'Neil), the word
    // NULL, or a bare token up to a blank or ')'.
    void Value(TNode &node)
    {
        SkipBlanks();
        if (Symbol("'")) {
            QString text;
            while (true) {
                if (m_pos >= m_text.size()) {
                    Fail(QStringLiteral("Нет закрывающего апострофа в выражении фильтра."));
                    return;
                }
                const QChar c = m_text[m_pos++];
                if (c == QLatin1Char('\'')) {
                    if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\'')) {
                        text += c;
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                text += c;
            }
            node.text = text;
        } else if (Word("NULL")) {
            node.literalNull = true;
            return;
        } else {
            const qsizetype start = m_pos;
            // A bare token stops at ')', so in "([A] = abc)" the value is abc and the parenthesis
            // is left for Unary.
            while (m_pos < m_text.size() && !m_text[m_pos].isSpace() && m_text[m_pos] != QLatin1Char(')'))
                ++m_pos;
            node.text = m_text.mid(start, m_pos - start);
            if (node.text.isEmpty()) {
                Fail(QStringLiteral("Нет значения для сравнения."));
                return;
            }
        }
        bool ok = false;
        node.number = node.text.trimmed().toDouble(&ok);
        node.isNumber = ok;
        // For <, >, <= and >= a '*' stays an ordinary character of the text.
        const bool wild = node.op == QLatin1String("LIKE") || node.op == QLatin1String("NOT LIKE") ||
                          node.op == QLatin1String("=") || node.op == QLatin1String("<>");
        // Each piece between stars is escaped and joined by ".*": "ab*c" gives "ab.*c", matching
        // "ABxyzC" but not "xabc".
        if (wild && node.text.contains(QLatin1Char('*'))) {
            QString rx;
            for (const QString &part : node.text.split(QLatin1Char('*')))
                rx += QRegularExpression::escape(part) + QStringLiteral(".*");
            rx.chop(2);
            node.pattern = QRegularExpression(QRegularExpression::anchoredPattern(rx),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
            node.hasPattern = true;
        }
    }

    QString m_text;
    qsizetype m_pos = 0;
    const TDataSet &m_dataSet;
};

// An empty string counts as null, so an empty text cell passes "= NULL" and fails every other
// comparison.
bool IsNullValue(const QVariant &value)
{
    return value.isNull() || (value.metaType().id() == QMetaType::QString && value.toString().isEmpty());
}

// Tries day.month.year with a time, then the date alone at midnight; the result is invalid when
// neither fits.
QDateTime ReadDateTime(const QString &text)
{
    const QString s = text.trimmed();
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(s, QStringLiteral("dd.MM.yyyy")), QTime(0, 0));
    return dt;
}

// <0, 0, >0; ok false when the two cannot be ordered.
int Order(const QVariant &value, const TGridFilter::TNode &node)
{
    // Numeric cells compare numerically only when the literal is a number, and date cells only
    // when the literal reads as a date; all else compares display text case-insensitively. A cell
    // 9 against literal 10 gives -1, whereas as text "9" against "10" would give a positive
    // result.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        if (node.isNumber) {
            const double v = value.toDouble();
            return v < node.number ? -1 : (v > node.number ? 1 : 0);
        }
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime literal = ReadDateTime(node.text);
        if (literal.isValid()) {
            const QDateTime v =
                value.metaType().id() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
            return v < literal ? -1 : (v > literal ? 1 : 0);
        }
        break;
    }
    default:
        break;
    }
    return FieldDisplayText(value).compare(node.text, Qt::CaseInsensitive);
}

// AND and OR short-circuit, so the right subtree is not read once the left one decides.
bool Evaluate(const TGridFilter::TNode &node, const TDataSet &dataSet, int row)
{
    using TNode = TGridFilter::TNode;
    switch (node.kind) {
    case TNode::And:
        return Evaluate(*node.left, dataSet, row) && Evaluate(*node.right, dataSet, row);
    case TNode::Or:
        return Evaluate(*node.left, dataSet, row) || Evaluate(*node.right, dataSet, row);
    case TNode::Not:
        return !Evaluate(*node.left, dataSet, row);
    case TNode::Compare:
        break;
    }
    const QVariant value = dataSet.CellValue(row, node.field);
    const bool isNull = IsNullValue(value);
    // With a NULL literal only = and <> mean anything; "< NULL" and the rest are always false.
    if (node.literalNull) {
        if (node.op == QLatin1String("="))
            return isNull;
        if (node.op == QLatin1String("<>"))
            return !isNull;
        return false;
    }
    // A null cell fails every non-NULL comparison, including <> and NOT LIKE.
    if (isNull)
        return false;
    if (node.hasPattern) {
        const bool match = node.pattern.match(FieldDisplayText(value)).hasMatch();
        return node.op == QLatin1String("<>") || node.op == QLatin1String("NOT LIKE") ? !match : match;
    }
    // LIKE without a '*' is whole-text equality ignoring case, not a search for a part.
    if (node.op == QLatin1String("LIKE") || node.op == QLatin1String("NOT LIKE")) {
        const bool match = FieldDisplayText(value).compare(node.text, Qt::CaseInsensitive) == 0;
        return node.op == QLatin1String("LIKE") ? match : !match;
    }
    const int order = Order(value, node);
    if (node.op == QLatin1String("="))
        return order == 0;
    if (node.op == QLatin1String("<>"))
        return order != 0;
    if (node.op == QLatin1String("<"))
        return order < 0;
    if (node.op == QLatin1String(">"))
        return order > 0;
    if (node.op == QLatin1String("<="))
        return order <= 0;
    // The only operator left here is ">=".
    return order >= 0;
}

} // namespace

TGridFilter::TGridFilter() = default;
TGridFilter::~TGridFilter() = default;

// Worked cases: "NULL" gives "[F] IS NULL"; "not null" loses its blanks and gives "[F] IS NOT
// NULL"; ">=5" in an Integer column gives "[F] >= 5"; "~ab" gives a LIKE with '%ab%'; "abc" in a
// String column gives a LIKE with '%abc%'; "5" in an Integer column gives "[F] = 5".
QString TGridFilter::ColumnCondition(const QString &fieldName, const QString &entry, TFieldType type)
{
    const QString text = entry.trimmed();
    if (text.isEmpty())
        return QString();
    const QString field = QLatin1Char('[') + fieldName.trimmed() + QLatin1Char(']');
    if (text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return field + QStringLiteral(" IS NULL");
    if (QString(text).remove(QLatin1Char(' ')).compare(QLatin1String("NOTNULL"), Qt::CaseInsensitive) == 0)
        return field + QStringLiteral(" IS NOT NULL");
    // Two-character operators come first so ">=5" is not read as ">" with the value "=5".
    for (const char *op : {"<>", "<=", ">=", "=", "<", ">"}) {
        if (text.startsWith(QLatin1String(op)))
            return field + QLatin1Char(' ') + QLatin1String(op) + QLatin1Char(' ') +
                   Literal(text.mid(qsizetype(qstrlen(op))), type);
    }
    if (text.startsWith(QLatin1Char('~'))) {
        QString pattern = text.mid(1).trimmed();
        if (!pattern.contains(QLatin1Char('%')))
            pattern = QLatin1Char('%') + pattern + QLatin1Char('%');
        return field + QStringLiteral(" LIKE ") + Quoted(pattern);
    }
    // Columns of unknown type are treated as text and searched for a part.
    if (type == TFieldType::String || type == TFieldType::Memo || type == TFieldType::Unknown)
        return field + QStringLiteral(" LIKE ") + Quoted(QLatin1Char('%') + text + QLatin1Char('%'));
    return field + QStringLiteral(" = ") + Literal(text, type);
}

QString TGridFilter::RowExpression(const QStringList &fieldNames, const QStringList &entries,
                                   const std::vector<TFieldType> &types)
{
    QStringList parts;
    for (int i = 0; i < fieldNames.size() && i < entries.size(); ++i) {
        // Entries past the end of types are taken as String columns; pairs past the shorter of
        // fieldNames and entries are ignored.
        const TFieldType type = i < static_cast<int>(types.size()) ? types[static_cast<size_t>(i)] : TFieldType::String;
        const QString condition = ColumnCondition(fieldNames[i], entries[i], type);
        if (!condition.isEmpty())
            parts.append(condition);
    }
    return parts.join(QStringLiteral(" AND "));
}

// Upper-casing comes first so a lower-case "is null" is also rewritten; quoted texts are
// upper-cased too, which changes no result because the local comparisons ignore case, and a '%'
// inside a quoted text also becomes '*'.
QString TGridFilter::RewriteExpression(const QString &expression)
{
    QString text = expression.toUpper();
    text.replace(QStringLiteral(" IS NOT NULL"), QStringLiteral(" <> NULL"));
    text.replace(QStringLiteral(" IS NULL"), QStringLiteral(" = NULL"));
    text.replace(QLatin1Char('%'), QLatin1Char('*'));
    return text;
}

// The old tree is dropped before reading, so after a failure or an empty text no tree is left and
// every row passes.
bool TGridFilter::Parse(const QString &filter, const TDataSet &dataSet)
{
    Error.clear();
    m_root.reset();
    if (filter.trimmed().isEmpty())
        return true;
    TParser parser(filter, dataSet);
    auto root = parser.Parse();
    if (!parser.Error.isEmpty()) {
        Error = parser.Error;
        return false;
    }
    m_root = std::move(root);
    return true;
}

bool TGridFilter::Matches(const TDataSet &dataSet, int row) const
{
    return !m_root || Evaluate(*m_root, dataSet, row);
}

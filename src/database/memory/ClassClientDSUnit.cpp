/*
 * Builds an in-memory table from parallel lists of field names, kinds and sizes, set by hand or
 * taken from another dataset's fields, and copies that dataset's rows into it. DefineFrom and
 * DefineFromFields fill the lists and call Build, which replaces any earlier table; CopyRows needs
 * that table to exist, and CopyFrom does both steps in order. Failures are added to Errors() and
 * return false instead of throwing.
 */
#include "database/memory/ClassClientDSUnit.h"
#include "foundation/ExceptionsUnit.h"

namespace {

TFieldType TypeOfKind(const QString &kind)
{
    // Unknown or empty kinds fall through to text, and FieldKinds.value(i) gives an empty kind
    // past the end of the list, so a kinds list shorter than FieldNames makes the extra fields
    // strings.
    const QString k = kind.trimmed().toUpper();
    if (k == QLatin1String("INTEGER"))
        return TFieldType::Integer;
    if (k == QLatin1String("FLOAT"))
        return TFieldType::Float;
    if (k == QLatin1String("DATETIME"))
        return TFieldType::DateTime;
    if (k == QLatin1String("BLOB"))
        return TFieldType::Blob;
    return TFieldType::String;
}

} // namespace

TClassClientDS::TClassClientDS()
{
    SetVersion(QStringLiteral("TClassClientDS"), QStringLiteral("1.0.0.8"), QStringLiteral("25.10.2010"));
}

TClassClientDS::~TClassClientDS() = default;

// Maps a field type back to a kind name that Build reads. Types without their own kind, such as
// Boolean or Memo, become STRING. LargeInt widens to INTEGER, and Date and Time widen to DATETIME.
QString TClassClientDS::KindName(TFieldType type)
{
    switch (type) {
    case TFieldType::Integer:
    case TFieldType::LargeInt:
        return QStringLiteral("INTEGER");
    case TFieldType::Float:
        return QStringLiteral("FLOAT");
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime:
        return QStringLiteral("DATETIME");
    case TFieldType::Blob:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("STRING");
    }
}

bool TClassClientDS::Build()
{
    // The old table goes first, so a failed build leaves Table() and CurrentDataSet() null.
    FreeTable();
    if (FieldNames.isEmpty()) {
        Errors().Add(QStringLiteral("Пустой набор полей!"));
        return false;
    }
    try {
        auto table = std::make_unique<TMemTable>();
        for (int i = 0; i < FieldNames.size(); ++i) {
            // Without kinds every field is text.
            const TFieldType type = FieldKinds.isEmpty() ? TFieldType::String : TypeOfKind(FieldKinds.value(i));
            int size = 0;
            if (type == TFieldType::String || type == TFieldType::Blob) {
                // Only text and blob fields take a size, and a missing or non-positive entry uses
                // DefaultSize. With sizes {50, 0} and the default size, three text fields get 50,
                // 1024 and 1024.
                size = FieldSizes.value(i, 0);
                if (size <= 0)
                    size = DefaultSize;
            }
            table->FieldDefs.push_back(TFieldDef{FieldNames[i].trimmed(), type, size});
        }
        table->CreateDataSet();
        m_table = std::move(table);
        m_currentDataSet = m_table.get();
        return true;
    } catch (const std::exception &e) {
        Errors().Add(QStringLiteral("Ошибка при создании таблицы в памяти.\r\n") + ExceptionText(e));
        return false;
    }
}

bool TClassClientDS::DefineFromFields(const QList<TField *> &fields)
{
    Messages.Clear();
    if (fields.isEmpty()) {
        Errors().Add(QStringLiteral("Пустой входной массив полей!"));
        return false;
    }
    FieldNames.clear();
    FieldKinds.clear();
    FieldSizes.clear();
    // Each source field gives its name, the kind name of its type and its own size, which keeps
    // the three lists the same length.
    for (const TField *f : fields) {
        FieldNames.append(f->FieldName());
        FieldKinds.append(KindName(f->DataType()));
        FieldSizes.append(f->Size());
    }
    return Build();
}

bool TClassClientDS::DefineFrom(TDataSet *dataSet)
{
    Messages.Clear();
    if (!dataSet || dataSet->FieldCount() == 0) {
        Errors().Add(QStringLiteral("Пустой входной набор DSin!"));
        return false;
    }
    QList<TField *> fields;
    for (int i = 0; i < dataSet->FieldCount(); ++i)
        fields.append(&dataSet->Fields(i));
    return DefineFromFields(fields);
}

bool TClassClientDS::CopyFrom(TDataSet *dataSet)
{
    Messages.Clear();
    if (!dataSet || dataSet->FieldCount() == 0) {
        Errors().Add(QStringLiteral("Пустой датасет!"));
        return false;
    }
    // DefineFrom rebuilds the table empty, and mode 0 then appends every source row.
    return DefineFrom(dataSet) && CopyRows(dataSet, 0);
}

bool TClassClientDS::CopyRows(TDataSet *dataSet, int mode)
{
    Messages.Clear();
    if (!dataSet || dataSet->FieldCount() == 0) {
        Errors().Add(QStringLiteral("Пустой датасет!"));
        return false;
    }
    if (!m_table) {
        Errors().Add(QStringLiteral("Таблица в памяти не создана!"));
        return false;
    }
    if (mode == 0)
        Clear();
    TMemTable &table = *m_table;
    try {
        table.Last();
        table.First();
        const int tableRows = table.RecordCount();
        // Moving to the last row before counting makes a dataset that reads rows as it goes reach
        // its end, so RecordCount includes every row.
        dataSet->Last();
        // Overwriting needs a table row for every source row. With 5 table rows, a 7-row source is
        // refused and the table is emptied. A 3-row source overwrites rows 1 to 3 and leaves rows
        // 4 and 5 as they were.
        if (mode >= 2 && dataSet->RecordCount() > tableRows) {
            Errors().Add(QStringLiteral("Длина добавляемого датасета некорректна!"));
            Clear();
            return false;
        }
        // Fields go by name; a table field the source lacks keeps its value.
        std::vector<std::pair<int, const TField *>> pairs;
        for (int i = 0; i < table.FieldCount(); ++i)
            if (const TField *source = dataSet->FindField(table.Fields(i).FieldName()))
                pairs.emplace_back(i, source);
        dataSet->First();
        while (!dataSet->Eof()) {
            // Mode 2 edits the row under the cursor and steps on after posting. Lower modes add a
            // row of nulls before filling it.
            if (mode >= 2)
                table.Edit();
            else
                table.Append();
            for (const auto &[column, source] : pairs)
                table.SetCurrentValue(column, source->Value());
            table.Post();
            if (mode >= 2)
                table.Next();
            dataSet->Next();
        }
        table.First();
        return true;
    } catch (const std::exception &e) {
        // Cancel drops or restores the row in progress, and Clear then empties the whole table, so
        // a failure in any mode leaves no rows.
        table.Cancel();
        Clear();
        Errors().Add(QStringLiteral("Ошибка при копировании строк в таблицу в памяти.\r\n") + ExceptionText(e));
        return false;
    }
}

bool TClassClientDS::DropIndex(const QString &name)
{
    if (!m_table)
        return false;
    try {
        // A name that is not found makes DeleteIndex throw, which comes back here as false.
        if (name.trimmed().isEmpty())
            m_table->DeleteIndexes();
        else
            m_table->DeleteIndex(name);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void TClassClientDS::Clear()
{
    if (!m_table)
        return;
    m_table->DeleteIndexes();
    m_table->EmptyDataSet();
}

void TClassClientDS::FreeTable()
{
    // The borrowed pointer is cleared before the table it points into is freed.
    m_currentDataSet = nullptr;
    m_table.reset();
}

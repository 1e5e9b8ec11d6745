// Address rules that need no database: the code and its levels, the house
// index and house list forms, and the single checks.

#include "domain/ClassAddressUnit.h"
#include "domain/HomeRegionUnit.h"
#include "support/TestFrameUnit.h"

#include <QtTest>

class TestClassAddress : public QObject {
    Q_OBJECT

    TTestFrame m_frame;

private Q_SLOTS:
    // Runs before every test function and stops that function at once if the frame cannot start,
    // printing the frame's Error text.
    void init() { QVERIFY2(m_frame.Start(), qPrintable(m_frame.Error)); }
    void cleanup()
    {
        // The frame is stopped first, and then the check below fails the test if anything was
        // added to the frame's Ui().Shown list. So a test passes only if the address code showed
        // nothing to the user.
        m_frame.Stop();
        QVERIFY2(m_frame.Ui().Shown.isEmpty(), qPrintable(m_frame.ShownText()));
    }

    void construction()
    {
        auto a = MakeObject<TClassAddress>();
        QCOMPARE(a->Version, QStringLiteral("1.0.0.12"));
        // The default code is the home region followed by thirteen zeros, so the size check below
        // holds only while kHomeRegion is two characters long (2 + 13 = 15).
        QCOMPARE(a->DefaultCode, QString(kHomeRegion) + QStringLiteral("0000000000000"));
        QCOMPARE(a->DefaultCode.size(), 15);
        QVERIFY(a->StreetEnabled());
        QVERIFY(a->HouseEnabled());
        QVERIFY(a->FlatEnabled());
        QVERIFY(a->PostIndexEnabled);
        QVERIFY(!a->HouseListMode());
        // Code starts empty even though DefaultCode is filled, and Levels is empty with it.
        QVERIFY(a->Code().isEmpty());
        QVERIFY(a->Levels().isEmpty());
        // The home region is a region, not a federal city.
        QVERIFY(!TClassAddress::IsFederalCity(QString(kHomeRegion) + QStringLiteral("000000000")));
    }

    // clang-format off
    void setCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("levels");
        // The fifteen characters split 2 + 3 + 3 + 3 + 4 into region, district, city, settlement
        // and street. Levels holds one character per part: '1' for a part that is not all zeros,
        // '0' for one that is.
        QTest::addColumn<QString>("parts");   // region|district|city|settlement|street, empty when cleared
        // Worked example: 37|002|000|005|0000 has a nonzero region, district and settlement,
        // giving levels 11010.
        QTest::newRow("settlement, no street") << "370020000050000" << "11010" << "37|002|000|005|0000";
        QTest::newRow("city and street") << "370000010000001" << "10101" << "37|000|001|000|0001";
        QTest::newRow("all parts") << "371231231231234" << "11111" << "37|123|123|123|1234";
        QTest::newRow("zeros") << "000000000000000" << "00000" << "00|000|000|000|0000";
        // This row and the next show that the code must be exactly 15 characters long.
        QTest::newRow("14 characters") << "37000001000000" << "" << "";
        QTest::newRow("16 characters") << "3700000100000011" << "" << "";
        // Only the digits 0 to 9 are accepted. A Cyrillic letter, a blank or the Arabic-Indic
        // digit one (which QChar::isDigit would count as a digit) each reject the code.
        QTest::newRow("a letter") << "37000001000000А" << "" << "";
        QTest::newRow("a blank") << "37000001000000 " << "" << "";
        QTest::newRow("Arabic-Indic digit") << QStringLiteral("37000001000000\u0661") << "" << "";
    }
    // clang-format on
    void setCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, levels);
        QFETCH(QString, parts);
        auto a = MakeObject<TClassAddress>();
        // A valid code, house 12 and flat 3 are set first, so every row shows what a new code does
        // to parts that are already filled.
        a->SetCode(QStringLiteral("370000010000001"));
        a->SetHouse(QStringLiteral("12"));
        a->SetFlat(QStringLiteral("3"));
        a->SetCode(code);
        QCOMPARE(a->Levels(), levels);
        // An empty parts column marks a rejected code.
        if (parts.isEmpty()) {
            // A bad code empties the whole address, house and flat included.
            QVERIFY(a->Code().isEmpty());
            QVERIFY(a->city_id().isEmpty());
            QVERIFY(a->house().isEmpty());
            QVERIFY(a->Flat().isEmpty());
        } else {
            QCOMPARE(a->Code(), code);
            // city_id is the first eleven characters: region, district, city and settlement (2 + 3
            // + 3 + 3).
            QCOMPARE(a->city_id(), code.left(11));
            QCOMPARE(QStringList({a->Region(), a->District(), a->City(), a->Settlement(), a->street_id()})
                         .join(QLatin1Char('|')),
                     parts);
            // A good new code keeps the house that was set under the earlier code.
            QCOMPARE(a->house(), QStringLiteral("12"));
        }
    }

    void setCodeAutoCorrectKeepsDigits()
    {
        auto a = MakeObject<TClassAddress>();
        a->SetAutoCorrect(true);
        // With AutoCorrect on, SetCode drops everything that is not a digit. Here the dashes and
        // the blank go, leaving exactly the fifteen digits.
        a->SetCode(QStringLiteral("37-000-001-000 0001"));
        QCOMPARE(a->Code(), QStringLiteral("370000010000001"));
    }

    void setCodePart()
    {
        auto a = MakeObject<TClassAddress>();
        // A part setter on an empty address fills every other part with zeros, so the region alone
        // gives 370000000000000.
        a->SetRegion(QStringLiteral("37"));
        QCOMPARE(a->Code(), QStringLiteral("370000000000000"));
        a->SetCity(QStringLiteral("001"));
        a->SetStreet(QStringLiteral("0002"));
        // City 001 and street 0002 land in their own positions: 37|000|001|000|0002, with levels
        // 10101.
        QCOMPARE(a->Code(), QStringLiteral("370000010000002"));
        QCOMPARE(a->Levels(), QStringLiteral("10101"));
        // A higher part does not reset the lower ones.
        a->SetDistrict(QStringLiteral("004"));
        QCOMPARE(a->Code(), QStringLiteral("370040010000002"));
        // Two digits for a three-digit part empty the whole address.
        a->SetHouse(QStringLiteral("5"));
        a->SetDistrict(QStringLiteral("04"));
        QVERIFY(a->Code().isEmpty());
        QVERIFY(a->house().isEmpty());
    }

    void modeTies()
    {
        auto a = MakeObject<TClassAddress>();
        // Turning the street off also turns the house and flat off.
        a->SetStreetEnabled(false);
        QVERIFY(!a->HouseEnabled());
        QVERIFY(!a->FlatEnabled());
        // A flat needs a house, so turning the flat on turns the house back on.
        a->SetFlatEnabled(true);
        QVERIFY(a->HouseEnabled());
        // The tie works the other way too: with no house, there can be no flat.
        a->SetHouseEnabled(false);
        QVERIFY(!a->FlatEnabled());
        a->SetFlatEnabled(true);
        // House-list mode turns off the single house and flat, even though the flat was just
        // turned on.
        a->SetHouseListMode(true);
        QVERIFY(!a->HouseEnabled());
        QVERIFY(!a->FlatEnabled());
        // A setter of a part that is off empties it and stores nothing.
        a->SetHouse(QStringLiteral("7"));
        a->SetFlat(QStringLiteral("7"));
        QVERIFY(a->house().isEmpty());
        QVERIFY(a->Flat().isEmpty());
    }

    void houseSettersAutoCorrect()
    {
        auto a = MakeObject<TClassAddress>();
        a->SetHouse(QStringLiteral("12а"));
        // Without AutoCorrect, SetHouse stores letters as given.
        QCOMPARE(a->house(), QStringLiteral("12а")); // stored as given without AutoCorrect
        a->SetAutoCorrect(true);
        // With AutoCorrect, only the digits of a house number stay: the blanks and the Latin a go,
        // so " 1 2a" becomes "12". For the same reason "дом" below ends up empty.
        a->SetHouse(QStringLiteral(" 1 2a"));
        QCOMPARE(a->house(), QStringLiteral("12"));
        // An index setter upper-cases a letter.
        a->SetHouseIndex(QStringLiteral("б"));
        QCOMPARE(a->ind_house(), QStringLiteral("Б"));
        a->SetHouse(QStringLiteral("дом"));
        QVERIFY(a->house().isEmpty());
        a->SetFlat(QStringLiteral("кв. 15"));
        QCOMPARE(a->Flat(), QStringLiteral("15"));
        // The flat index keeps a single letter, upper-cased; the dash and the digit are dropped.
        a->SetFlatIndex(QStringLiteral("-а2"));
        QCOMPARE(a->FlatIndex(), QStringLiteral("А"));
        // A postal index needs six digits. Five digits are refused and leave the field empty.
        a->SetPostIndex(QStringLiteral("15510"));
        QVERIFY(a->PostIndex().isEmpty());
        a->SetPostIndex(QStringLiteral("155100"));
        QCOMPARE(a->PostIndex(), QStringLiteral("155100"));
    }

    // clang-format off
    void normalizeHouseIndex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // An index is up to three letters, up to three digits, or exactly one digit and one letter
        // in either order. Any other mix, such as 12А or АБ1, gives empty text.
        QTest::newRow("А") << "А" << "А";
        QTest::newRow("АБ") << "АБ" << "АБ";
        QTest::newRow("АБВ") << "АБВ" << "АБВ";
        QTest::newRow("1") << "1" << "1";
        QTest::newRow("12") << "12" << "12";
        QTest::newRow("123") << "123" << "123";
        QTest::newRow("1А") << "1А" << "1А";
        QTest::newRow("А1") << "А1" << "А1";
        // Leading zeros are dropped (012 becomes 12, 01А becomes 1А). A lone 0 stays, but 00 and
        // 0А come out empty.
        QTest::newRow("012") << "012" << "12";
        QTest::newRow("single 0") << "0" << "0";
        QTest::newRow("00") << "00" << "";
        QTest::newRow("0А") << "0А" << "";
        QTest::newRow("01А") << "01А" << "1А";
        QTest::newRow("12А") << "12А" << "";
        QTest::newRow("А12") << "А12" << "";
        QTest::newRow("1А2") << "1А2" << "";
        QTest::newRow("А1Б") << "А1Б" << "";
        QTest::newRow("АБ1") << "АБ1" << "";
        QTest::newRow("1АБ") << "1АБ" << "";
        QTest::newRow("АБВГ") << "АБВГ" << "";
        QTest::newRow("lower case") << "в" << "В";
        // Blanks and dots are removed and letters upper-cased, so " к. 2 " becomes К2. Latin
        // letters and Ё are not allowed, so those rows come out empty.
        QTest::newRow("blanks and dots dropped") << " к. 2 " << "К2";
        QTest::newRow("Latin dropped") << "B" << "";
        QTest::newRow("Ё dropped") << "Ё" << "";
        QTest::newRow("empty") << "" << "";
    }
    // clang-format on
    void normalizeHouseIndex()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TClassAddress::NormalizeHouseIndex(text), expected);
    }

    // clang-format off
    void normalizeHouseEntry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // An entry is a number, a number plus a blank plus an index, or a range "a-b". The index
        // is normalised by the NormalizeHouseIndex rules, so "3 12А" fails because 12А fails
        // there.
        QTest::newRow("number") << "21" << "21";
        QTest::newRow("leading zeros") << "007" << "7";
        QTest::newRow("index, blanks") << "  12   в " << "12 В";
        QTest::newRow("index of two") << "3 к1" << "3 К1";
        QTest::newRow("index that does not normalise") << "3 12А" << "";
        // House 0 stands for the whole street. Any index, or any range that starts at 0, collapses
        // to "0".
        QTest::newRow("whole street with index") << "0 А" << "0";
        // Blanks around the dash are removed and leading zeros are dropped at both ends.
        QTest::newRow("range with blanks") << "21 - 55" << "21-55";
        QTest::newRow("range leading zeros") << "021-055" << "21-55";
        QTest::newRow("range from 0") << "0-5" << "0";
        // A range with equal ends becomes a single house, and a reversed range is refused.
        QTest::newRow("equal ends") << "7-7" << "7";
        QTest::newRow("reversed range") << "10-5" << "";
        QTest::newRow("glued letter") << "12А" << "";
        QTest::newRow("three parts") << "1 2 3" << "";
        QTest::newRow("blank and dash") << "1 А-5" << "";
        QTest::newRow("two dashes") << "1-2-3" << "";
        QTest::newRow("leading dash") << "-5" << "";
        QTest::newRow("trailing dash") << "5-" << "";
        QTest::newRow("other character") << "5/1" << "";
        QTest::newRow("Latin letter") << "5 b" << "";
        // A number too large to take is refused rather than cut short.
        QTest::newRow("too large") << "99999999999" << "";
        QTest::newRow("empty") << "   " << "";
    }
    // clang-format on
    void normalizeHouseEntry()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TClassAddress::NormalizeHouseEntry(text), expected);
    }

    // clang-format off
    void setHouses_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("normalise");
        QTest::addColumn<QStringList>("expected");
        // SetHouses replaces the whole list (the "old" entry never survives). It expands each
        // range into its members and keeps each house once, so "1-3" plus "2" gives three houses.
        QTest::newRow("range and member") << QStringList{"1-3", "2"} << true << QStringList{"1", "2", "3"};
        QTest::newRow("duplicates") << QStringList{"12 В", "12 В"} << true << QStringList{"12 В"};
        // The expected lists are in text order: "7" comes after "23", and "12 В" comes before
        // "21".
        QTest::newRow("normalised forms") << QStringList{"  12   в ", "21 - 23", "007"} << true
                                          << QStringList{"12 В", "21", "22", "23", "7"};
        QTest::newRow("bad entries skipped") << QStringList{"12А", "", "5"} << true << QStringList{"5"};
        // With normalise false, "12 В" is taken as written, but the range is still expanded.
        QTest::newRow("taken as given") << QStringList{"12 В", "1-2"} << false << QStringList{"12 В", "1", "2"};
        QTest::newRow("index and plain house differ") << QStringList{"4", "4 А"} << true << QStringList{"4", "4 А"};
        QTest::newRow("whole street") << QStringList{"0-9"} << true << QStringList{"0"};
    }
    // clang-format on
    void setHouses()
    {
        QFETCH(QStringList, entries);
        QFETCH(bool, normalise);
        QFETCH(QStringList, expected);
        auto a = MakeObject<TClassAddress>();
        a->Houses = {QStringLiteral("old")};
        // The return value is the number of houses in the resulting list.
        QCOMPARE(a->SetHouses(entries, normalise), expected.size());
        QCOMPARE(a->Houses, expected);
    }

    void setHousesHugeRangeStaysBounded()
    {
        auto a = MakeObject<TClassAddress>();
        // Expansion stops after the first house above 1999. So 1995 to 2000 gives six entries
        // instead of a list running to two billion.
        const int count = a->SetHouses({QStringLiteral("1995-2000000000")}, true);
        // Five good houses and the first impossible one, which the check refuses.
        QCOMPARE(count, 6);
        QCOMPARE(a->Houses.last(), QStringLiteral("2000"));
        // The bounded list still fails CheckHouses because 2000 is over the limit.
        QVERIFY(!a->CheckHouses(true));
        QVERIFY(a->Errors().Lines().contains(QStringLiteral("[C11].[Номер дома больше 1999.]")));
    }

    // clang-format off
    void checkHouse_data()
    {
        QTest::addColumn<QString>("house");
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("warnings");
        const QString c5 = QStringLiteral("[C5].[Отсутствует\\некорректен номер дома.]");
        const QString c6 = QStringLiteral("[C6].[Некорректен индекс дома.]");
        const QString c11 = QStringLiteral("[C11].[Номер дома больше 1999.]");
        const QString w1 = QStringLiteral("[W1].[Номер дома больше 999.]");
        // Up to 999 passes quietly. From 1000 to 1999 adds warning W1 and still passes. From 2000
        // up fails with C11 and also carries W1; a 21-digit number counts as too big, not as bad
        // text.
        QTest::newRow("plain") << "12" << "" << true << QStringList() << QStringList();
        QTest::newRow("with index") << "12" << "А" << true << QStringList() << QStringList();
        QTest::newRow("999") << "999" << "" << true << QStringList() << QStringList();
        QTest::newRow("1500") << "1500" << "" << true << QStringList() << QStringList{w1};
        QTest::newRow("1999") << "1999" << "" << true << QStringList() << QStringList{w1};
        QTest::newRow("2000") << "2000" << "" << false << QStringList{c11} << QStringList{w1};
        QTest::newRow("very long") << "123456789012345678901" << "" << false << QStringList{c11} << QStringList{w1};
        // House 0 means the whole street, so it may have no index.
        QTest::newRow("0 with index") << "0" << "А" << false << QStringList{c6} << QStringList();
        QTest::newRow("0 without index") << "0" << "" << true << QStringList() << QStringList();
        // CheckHouse wants the index already in normalised form. A lower-case letter or 012 fails
        // with C6, although NormalizeHouseIndex would turn them into А and 12.
        QTest::newRow("lower-case index") << "12" << "а" << false << QStringList{c6} << QStringList();
        QTest::newRow("index 012") << "12" << "012" << false << QStringList{c6} << QStringList();
        QTest::newRow("empty house") << "" << "" << false << QStringList{c5} << QStringList();
        QTest::newRow("letters in house") << "12а" << "" << false << QStringList{c5} << QStringList();
        QTest::newRow("negative") << "-1" << "" << false << QStringList{c5} << QStringList();
    }
    // clang-format on
    void checkHouse()
    {
        QFETCH(QString, house);
        QFETCH(QString, index);
        QFETCH(bool, ok);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, warnings);
        auto a = MakeObject<TClassAddress>();
        // A stale line is added first. Because clearing is requested, the lists afterwards hold
        // only this check's lines.
        a->Errors().Add(QStringLiteral("stale"));
        QCOMPARE(a->CheckHouse(house, index, true), ok);
        QCOMPARE(a->Errors().Lines(), errors);
        QCOMPARE(a->Warnings().Lines(), warnings);
    }

    void checkHouseWithoutClearingKeepsLines()
    {
        auto a = MakeObject<TClassAddress>();
        a->Errors().Add(QStringLiteral("earlier"));
        // Passing false keeps the earlier line, and C5 is appended after it, giving two lines.
        QVERIFY(!a->CheckHouse(QString(), QString(), false));
        QCOMPARE(a->Errors().Count(), 2);
    }

    // clang-format off
    void checkHouseRange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("ok");
        // A range may cover at most 201 houses, counting both ends: 1 to 201 is 201 houses and
        // passes, 1 to 202 is 202 and fails.
        QTest::newRow("1-201, 201 houses") << "1" << "201" << true;
        QTest::newRow("1-202") << "1" << "202" << false;
        QTest::newRow("10-5") << "10" << "5" << false;
        QTest::newRow("5-5") << "5" << "5" << true;
        // Both ends must be valid house numbers, and neither may pass 1999.
        QTest::newRow("bad from") << "а" << "5" << false;
        QTest::newRow("bad to") << "1" << "" << false;
        QTest::newRow("to beyond 1999") << "1900" << "2000" << false;
    }
    // clang-format on
    void checkHouseRange()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, ok);
        auto a = MakeObject<TClassAddress>();
        QCOMPARE(a->CheckHouseRange(from, to), ok);
    }

    // clang-format off
    void checkFlat_data()
    {
        QTest::addColumn<QString>("flat");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("error");
        // An address with no flat and no flat index is valid.
        QTest::newRow("none") << "" << "" << "";
        QTest::newRow("flat") << "15" << "" << "";
        QTest::newRow("flat and index") << "15" << "А" << "";
        // A flat number is digits only, and its index is one upper-case letter. An index with no
        // flat number gives C9.
        QTest::newRow("letters") << "15а" << "" << "[C7].[Некорректен номер квартиры.]";
        QTest::newRow("long index") << "15" << "АБ" << "[C8].[Некорректен индекс квартиры.]";
        QTest::newRow("lower index") << "15" << "а" << "[C8].[Некорректен индекс квартиры.]";
        QTest::newRow("index alone") << "" << "А" << "[C9].[Отсутствует номер квартиры.]";
    }
    // clang-format on
    void checkFlat()
    {
        QFETCH(QString, flat);
        QFETCH(QString, index);
        QFETCH(QString, error);
        auto a = MakeObject<TClassAddress>();
        // The check passes exactly when the row expects no error text.
        QCOMPARE(a->CheckFlat(flat, index, true), error.isEmpty());
        QCOMPARE(a->Errors().GetText(), error);
    }

    void checkPostIndex()
    {
        auto a = MakeObject<TClassAddress>();
        QVERIFY(a->CheckPostIndex(QStringLiteral("155100"), true));
        // Each call that clears starts from an empty list. This empty index fails and leaves one
        // C10 line.
        QVERIFY(!a->CheckPostIndex(QString(), true));
        // This call does not clear, so its C10 line is added to the one before: two lines, the
        // first being C10.
        QVERIFY(!a->CheckPostIndex(QStringLiteral("15510а"), false));
        QCOMPARE(a->Errors().Count(), 2);
        QCOMPARE(a->Errors().Lines().first(), QStringLiteral("[C10].[Отсутствует\\некорректен почтовый индекс.]"));
    }

    void checkHouses()
    {
        auto a = MakeObject<TClassAddress>();
        // An empty house list fails with C12.
        QVERIFY(!a->CheckHouses(true));
        QCOMPARE(a->Errors().GetText(), QStringLiteral("[C12].[Пустой массив домов.]"));

        // However many houses exceed 999, the warning stands once.
        a->SetHouses({QStringLiteral("1000-1002"), QStringLiteral("12 В")}, true);
        QVERIFY(a->CheckHouses(true));
        QCOMPARE(a->Warnings().Lines(), QStringList{QStringLiteral("[W1].[Номер дома больше 999.]")});

        // Writing Houses directly skips normalising, so the lower-case index reaches the check and
        // gives C6. GetText then holds that line alone, because this call cleared the earlier
        // lines.
        a->Houses = {QStringLiteral("5"), QStringLiteral("6 а"), QStringLiteral("7")};
        QVERIFY(!a->CheckHouses(true));
        QCOMPARE(a->Errors().GetText(), QStringLiteral("[C6].[Некорректен индекс дома.]"));
    }

    // clang-format off
    void isFederalCity_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("federal");
        // The first eleven characters must be one of the listed region codes followed by nine
        // zeros. A longer code is judged on those eleven, so a street does not matter.
        QTest::newRow("Moscow") << "77000000000" << true;
        QTest::newRow("Saint Petersburg, with street") << "780000000000123" << true;
        QTest::newRow("Sevastopol") << "92000000000" << true;
        QTest::newRow("Baikonur") << "99000000000" << true;
        // A nonzero settlement makes it no longer the federal city itself.
        QTest::newRow("settlement of Moscow") << "77000000001" << false;
        QTest::newRow("Moscow region") << "50000000000" << false;
        // A code shorter than eleven characters is never federal.
        QTest::newRow("short") << "77" << false;
    }
    // clang-format on
    void isFederalCity()
    {
        QFETCH(QString, code);
        QFETCH(bool, federal);
        QCOMPARE(TClassAddress::IsFederalCity(code), federal);
    }

    void validateWithoutCode()
    {
        auto a = MakeObject<TClassAddress>();
        // With no code set, Validate fails on C1 alone and reports no other line.
        QVERIFY(!a->Validate(true));
        QCOMPARE(a->Errors().GetText(), QStringLiteral("[C1].[Код адреса отсутствует или некорректен.]"));
    }

    void assignCopiesAllButHouses()
    {
        auto a = MakeObject<TClassAddress>();
        // Parts 37|002|000|005|0003, which is why the copy's levels read 11011.
        a->SetCode(QStringLiteral("370020000050003"));
        a->SetHouse(QStringLiteral("4"));
        a->SetHouseIndex(QStringLiteral("А"));
        a->SetFlat(QStringLiteral("2"));
        a->SetPostIndex(QStringLiteral("155100"));
        a->PostIndexEnabled = false;
        a->Houses = {QStringLiteral("1")};
        auto b = MakeObject<TClassAddress>();
        b->Houses = {QStringLiteral("9")};
        // Assign copies the code, house, index, flat, postal index and PostIndexEnabled. The
        // target's Houses list ends up empty: it takes neither the source's "1" nor keeps its own
        // "9".
        b->Assign(a.get());
        QCOMPARE(b->Code(), a->Code());
        QCOMPARE(b->Levels(), QStringLiteral("11011"));
        QCOMPARE(b->house(), QStringLiteral("4"));
        QCOMPARE(b->ind_house(), QStringLiteral("А"));
        QCOMPARE(b->Flat(), QStringLiteral("2"));
        QCOMPARE(b->PostIndex(), QStringLiteral("155100"));
        QVERIFY(!b->PostIndexEnabled);
        QVERIFY(b->Houses.isEmpty());
        // The source has no connection, so the copy gets none.
        QVERIFY(!b->Connection());
    }

    void textOfEmptyAddress()
    {
        auto a = MakeObject<TClassAddress>();
        QVERIFY(a->GetAddressText(false).isEmpty());
        a->SetCode(QStringLiteral("000000000000000"));
        // Both the missing code and the all-zero code give empty text.
        QVERIFY(a->GetAddressText(false).isEmpty());
    }
};

// QTEST_GUILESS_MAIN builds a main with no GUI application. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestClassAddress)
#include "tst_ClassAddress.moc"

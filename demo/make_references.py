#!/usr/bin/python3
"""Builds demo/references.zip: the fund's three reference tables for an
invented region 37, to try the program with ("Сервис -> Загрузка
справочников") and for the tests of reference loading.

    LPU.DBF     institutions: territories, fund holders and their branches
    CITY.DBF    the region, a city, districts with their towns and villages
    STREET.DBF  a few hundred streets

Text is in the DOS code page cp866, as the fund writes it. A few rows of a
neighbouring region and a few "ДОМ" rows are there on purpose: loading
leaves them out. Everything is made up; the output is the same on every run.

    /usr/bin/python3 demo/make_references.py demo/references.zip
"""
import datetime
import os
import sys
import tempfile
import zipfile

import dbf

REGION = "37"
OTHER_REGION = "76"
LOADED = datetime.date(2019, 9, 6)

# npp, nppprev, name, fomc, okato, ogrn, master, nor_pay, adress, phone, nameshort
LPU = [
    (26, 0, "Территория: город Иваново", False, "24401000000", "", False, 0, "", "", "г. Иваново"),
    (27, 0, "Территориальный фонд ОМС", True, "24401000000", "1023700000027", False, 0,
     "г. Иваново, ул. Демонстрационная, 1", "(4932) 00-00-27", "ТФОМС"),
    (31, 0, "Территория: Кинешемский район", False, "24211000000", "", False, 0, "", "", "Кинешемский р-н"),
    (33, 0, "Территория: Шуйский район", False, "24233000000", "", False, 0, "", "", "Шуйский р-н"),
    (101, 26, "ОБУЗ Городская клиническая больница № 1", True, "24401000000", "1023700000101", True, 1,
     "г. Иваново, ул. Ленина, 10", "(4932) 11-11-01", "ГКБ 1"),
    (1011, 101, "Поликлиника № 1 ГКБ № 1", True, "24401000000", "", False, 0,
     "г. Иваново, ул. Мира, 3", "(4932) 11-11-02", "Пол-ка 1 ГКБ 1"),
    (1012, 101, "Женская консультация ГКБ № 1", True, "24401000000", "", False, 0,
     "г. Иваново, ул. Садовая, 7", "", "ЖК ГКБ 1"),
    (102, 26, "ОБУЗ Детская городская поликлиника № 2", True, "24401000000", "1023700000102", True, 1,
     "г. Иваново, пр-кт Строителей, 22", "(4932) 22-22-02", "ДГП 2"),
    (1021, 102, "Детское поликлиническое отделение № 2", True, "24401000000", "", False, 0,
     "г. Иваново, ул. Школьная, 4", "", "ДПО 2"),
    (103, 26, "ОБУЗ Городская поликлиника № 3", True, "24401000000", "1023700000103", True, 1,
     "г. Иваново, ул. Советская, 31", "(4932) 33-33-03", "ГП 3"),
    (104, 26, "Стоматологическая поликлиника (закрыта)", False, "24401000000", "1023700000104", False, 0,
     "г. Иваново, ул. Заводская, 2", "", "СП"),
    (201, 31, "ОБУЗ Кинешемская центральная районная больница", True, "24211000000", "1023700000201", True, 1,
     "г. Кинешма, ул. Комсомольская, 5", "(49331) 2-01-01", "Кинешемская ЦРБ"),
    (2011, 201, "ФАП с. Луговое", True, "24211000000", "", False, 0, "с. Луговое, ул. Центральная, 1", "", "ФАП Луговое"),
    (2012, 201, "Врачебная амбулатория п. Заречный", True, "24211000000", "", False, 0,
     "п. Заречный, ул. Речная, 9", "", "ВА Заречный"),
    (301, 33, "ОБУЗ Шуйская центральная районная больница", True, "24233000000", "1023700000301", True, 1,
     "г. Шуя, ул. Кооперативная, 12", "(49351) 3-01-01", "Шуйская ЦРБ"),
    (3011, 301, "ФАП д. Берёзовка", True, "24233000000", "", False, 0, "д. Берёзовка", "", "ФАП Берёзовка"),
]

# code, name, socr, okato
CITY = [
    ("37000000000", "Ивановская", "обл", "24000000000"),
    ("37000001000", "Иваново", "г", "24401000000"),
    ("37007000000", "Кинешемский", "р-н", "24211000000"),
    ("37007001000", "Кинешма", "г", "24411000000"),
    ("37007000001", "Луговое", "с", "24211804001"),
    ("37007000002", "Заречный", "п", "24211808001"),
    ("37007000003", "Ильинское", "д", "24211812001"),
    ("37020000000", "Шуйский", "р-н", "24233000000"),
    ("37020001000", "Шуя", "г", "24420000000"),
    ("37020000001", "Берёзовка", "д", "24233816001"),
    ("37020000002", "Колобово", "п", "24233551001"),
    (OTHER_REGION + "000001000", "Ярославль", "г", "78401000000"),
    (OTHER_REGION + "004000001", "Соседнее", "с", "78204000001"),
]

NAMES = [
    "Ленина", "Советская", "Мира", "Садовая", "Школьная", "Заводская", "Центральная", "Полевая", "Лесная",
    "Набережная", "Молодёжная", "Комсомольская", "Пушкина", "Гоголя", "Чехова", "Лермонтова", "Некрасова",
    "Калинина", "Кирова", "Фрунзе", "Куйбышева", "Гагарина", "Строителей", "Энергетиков", "Текстильщиков",
    "Ткацкая", "Прядильная", "Красная", "Первомайская", "Октябрьская", "Пролетарская", "Рабочая", "Парковая",
    "Луговая", "Речная", "Озёрная", "Берёзовая", "Рябиновая", "Вишнёвая", "Сиреневая", "Цветочная", "Солнечная",
    "Весенняя", "Зелёная", "Новая", "Южная", "Северная", "Восточная", "Западная", "Степная",
]
KINDS = [("ул", 1), ("пер", 2), ("пр-кт", 3), ("проезд", 4), ("пл", 5)]

# city code, number of streets
STREET_CITIES = [
    ("37000001000", 200),
    ("37007001000", 60),
    ("37020001000", 40),
    ("37007000001", 8),
    ("37007000002", 6),
    ("37007000003", 4),
    ("37020000001", 5),
    ("37020000002", 7),
]


def streets():
    rows = []
    for city, count in STREET_CITIES:
        for i in range(count):
            name = NAMES[i % len(NAMES)]
            socr, _ = KINDS[(i // len(NAMES)) % len(KINDS)]
            if socr != "ул" and name.endswith("ая"):
                name = name[:-2] + ("ый" if socr in ("пер", "проезд", "пр-кт") else "ая")
            number = i + 1
            code = city + "%04d" % number
            index = "" if i % 9 == 4 else "153%03d" % (number % 1000)
            deleted = datetime.date(2018, 3, 1) if i % 37 == 36 else None
            rows.append((code, name, socr, index, number, "", "", LOADED, LOADED, deleted))
    # Rows that loading must leave out: houses listed as streets, and a
    # neighbouring region.
    rows.append(("37000001000" + "9001", "10", "ДОМ", "153000", 9001, "", "", LOADED, LOADED, None))
    rows.append(("37007001000" + "9002", "12а", "дом", "155800", 9002, "", "", LOADED, LOADED, None))
    for n in range(1, 4):
        rows.append((OTHER_REGION + "000001000" + "%04d" % n, NAMES[n], "ул", "150000", n, "", "", LOADED,
                     LOADED, None))
    return rows


def write(path, fields, rows):
    table = dbf.Table(path, fields, codepage="cp866", dbf_type="db3")
    table.open(dbf.READ_WRITE)
    for row in rows:
        table.append(row)
    table.close()
    # The header carries the day it was written; a fixed one keeps the
    # archive the same on every run.
    with open(path, "r+b") as f:
        f.seek(1)
        f.write(bytes([LOADED.year - 1900, LOADED.month, LOADED.day]))


def main(target):
    with tempfile.TemporaryDirectory() as work:
        lpu = os.path.join(work, "LPU.DBF")
        write(lpu, "npp N(6,0); nppprev N(6,0); name C(150); fomc L; okato C(11); ogrn C(15); master L; "
                   "nor_pay N(4,0); adress C(150); phone C(40); nameshort C(60)", LPU)
        city = os.path.join(work, "CITY.DBF")
        write(city, "code C(11); name C(40); socr C(10); index C(6); okato C(11); dateins D; dateoper D; "
                    "datedel D",
              [(c, n, s, "153000" if s == "г" else "", o, LOADED, LOADED, None) for c, n, s, o in CITY])
        street = os.path.join(work, "STREET.DBF")
        write(street, "code C(15); name C(40); socr C(10); index C(6); street_npp N(6,0); city_idm C(11); "
                      "street_idm C(4); dateins D; dateoper D; datedel D", streets())
        with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
            for path in (lpu, city, street):
                info = zipfile.ZipInfo(os.path.basename(path), date_time=(2019, 9, 6, 12, 0, 0))
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as f:
                    z.writestr(info, f.read())


if __name__ == "__main__":
    main(sys.argv[1])

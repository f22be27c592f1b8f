<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="ru_RU">
<context>
    <name>HelpWindow</name>
    <message numerus="yes">
        <source>%1 (%n совпадений)</source>
        <translation>
            <numerusform>%1 (%n совпадение)</numerusform>
            <numerusform>%1 (%n совпадения)</numerusform>
            <numerusform>%1 (%n совпадений)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>korvella::Report</name>
    <message numerus="yes">
        <source>… ещё %n строк журнала …</source>
        <translation>
            <numerusform>… ещё %n строка журнала …</numerusform>
            <numerusform>… ещё %n строки журнала …</numerusform>
            <numerusform>… ещё %n строк журнала …</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>korvella::SpreadWindow</name>
    <message numerus="yes">
        <source>Отменено: показаны первые %n полётов из %1</source>
        <translation>
            <numerusform>Отменено: показан первый %n полёт из %1</numerusform>
            <numerusform>Отменено: показаны первые %n полёта из %1</numerusform>
            <numerusform>Отменено: показаны первые %n полётов из %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Готово: %n полётов за %1 с</source>
        <translation>
            <numerusform>Готово: %n полёт за %1 с</numerusform>
            <numerusform>Готово: %n полёта за %1 с</numerusform>
            <numerusform>Готово: %n полётов за %1 с</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; огибающая через каждые %n секунд</source>
        <translation>
            <numerusform>; огибающая через каждую %n секунду</numerusform>
            <numerusform>; огибающая через каждые %n секунды</numerusform>
            <numerusform>; огибающая через каждые %n секунд</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>korvella::WhatMattersPanel</name>
    <message numerus="yes">
        <source>Расчёт: %n полётов</source>
        <translation>
            <numerusform>Расчёт: %n полёт</numerusform>
            <numerusform>Расчёт: %n полёта</numerusform>
            <numerusform>Расчёт: %n полётов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Готово: %n полётов</source>
        <translation>
            <numerusform>Готово: %n полёт</numerusform>
            <numerusform>Готово: %n полёта</numerusform>
            <numerusform>Готово: %n полётов</numerusform>
        </translation>
    </message>
</context>
</TS>

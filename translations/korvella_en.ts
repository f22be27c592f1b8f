<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru">
<context>
    <name>AboutBox</name>
    <message>
        <source>О программе Корвелла</source>
        <translation>About Korvella</translation>
    </message>
    <message>
        <source>О Qt</source>
        <translation>About Qt</translation>
    </message>
    <message>
        <source>&lt;h3&gt;%1 (%2)&lt;/h3&gt;&lt;p&gt;Версия %3&lt;/p&gt;&lt;p&gt;%4&lt;/p&gt;&lt;p&gt;&lt;b&gt;Лицензия.&lt;/b&gt; Программа в этой сборке связана с библиотекой QCustomPlot и поэтому распространяется на условиях GNU General Public License версии 3 или более поздней (%5). Собственные исходные тексты Корвеллы распространяются по лицензии MIT и могут использоваться отдельно от QCustomPlot. Программа поставляется без каких-либо гарантий.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Благодарности.&lt;/b&gt; Окна построены на Qt %6 (The Qt Company, LGPL-3.0), график — на QCustomPlot (Emanuel Eichhammer, GPL-3.0).&lt;/p&gt;</source>
        <translation>&lt;h3&gt;%2 (%1)&lt;/h3&gt;&lt;p&gt;Version %3&lt;/p&gt;&lt;p&gt;%4&lt;/p&gt;&lt;p&gt;&lt;b&gt;Licence.&lt;/b&gt; As built, the program links the QCustomPlot library and is therefore distributed under the GNU General Public License, version 3 or later (%5). Korvella&apos;s own source files are under the MIT licence and may be used apart from QCustomPlot. The program comes with no warranty of any kind.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Credits.&lt;/b&gt; The windows are built with Qt %6 (The Qt Company, LGPL-3.0), the plot with QCustomPlot (Emanuel Eichhammer, GPL-3.0).&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Корвелла моделирует свободный полёт небольшого водородного шара с зондом, секунда за секундой.</source>
        <translation>Korvella simulates the free flight of a small hydrogen balloon carrying a probe, one simulated second at a time.</translation>
    </message>
</context>
<context>
    <name>ClassTable</name>
    <message>
        <source>работа другого урока</source>
        <translation>work on another lesson</translation>
    </message>
    <message>
        <source>второй файл урока</source>
        <translation>a second lesson file</translation>
    </message>
    <message>
        <source>в файле нет урока</source>
        <translation>the file holds no lesson</translation>
    </message>
    <message>
        <source>в файле нет работы ученика</source>
        <translation>the file holds no student’s work</translation>
    </message>
    <message>
        <source>Взяты первые %1 файлов, остальные — нет.</source>
        <translation>The first %1 files were taken, the rest were not.</translation>
    </message>
    <message>
        <source>Корвелла — работы класса</source>
        <translation>Korvella — the class’s work</translation>
    </message>
    <message>
        <source>Ученик</source>
        <translation>Student</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>%1. %2: прогноз</source>
        <translation>%1. %2: prediction</translation>
    </message>
    <message>
        <source>%1. модель</source>
        <translation>%1. model</translation>
    </message>
    <message>
        <source>%1. разница</source>
        <translation>%1. difference</translation>
    </message>
    <message>
        <source>%1. в допуске</source>
        <translation>%1. within tolerance</translation>
    </message>
    <message>
        <source>%1: скрытое значение</source>
        <translation>%1: hidden value</translation>
    </message>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Не вошли в таблицу:</source>
        <translation>Not in the table:</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Сохранить…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Сохранить работы класса</source>
        <translation>Save the class’s work</translation>
    </message>
    <message>
        <source>класс.csv</source>
        <translation>class.csv</translation>
    </message>
    <message>
        <source>Работы класса не сохранены в «%1».</source>
        <translation>The class’s work was not saved to “%1”.</translation>
    </message>
</context>
<context>
    <name>ComparisonTable</name>
    <message>
        <source>Корвелла — сравнение полётов</source>
        <translation>Korvella — flight comparison</translation>
    </message>
    <message>
        <source>Полёт</source>
        <translation>Flight</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Сохранить…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Сохранить сравнение</source>
        <translation>Save comparison</translation>
    </message>
    <message>
        <source>сравнение.csv</source>
        <translation>comparison.csv</translation>
    </message>
    <message>
        <source>Сравнение не сохранено в «%1».</source>
        <translation>The comparison was not saved to “%1”.</translation>
    </message>
</context>
<context>
    <name>DomainLimit</name>
    <message>
        <source>счётчик секунд дошёл до 32767</source>
        <translation>the second counter reached 32767</translation>
    </message>
    <message>
        <source>шар поднялся до верха стандартной атмосферы</source>
        <translation>the balloon rose to the top of the standard atmosphere</translation>
    </message>
    <message>
        <source>температура дошла до абсолютного нуля</source>
        <translation>the temperature reached absolute zero</translation>
    </message>
    <message>
        <source>объём шара стал отрицательным</source>
        <translation>the balloon&apos;s volume became negative</translation>
    </message>
    <message>
        <source>значение вышло за пределы представимых чисел</source>
        <translation>a value left the range of representable numbers</translation>
    </message>
</context>
<context>
    <name>FlightFileActions</name>
    <message>
        <source>Открыть полёт…</source>
        <translation>Open flight…</translation>
    </message>
    <message>
        <source>Сохранить полёт…</source>
        <translation>Save flight…</translation>
    </message>
    <message>
        <source>Копировать как команду flightlog</source>
        <translation>Copy as flightlog command</translation>
    </message>
    <message>
        <source>Недавние полёты</source>
        <translation>Recent flights</translation>
    </message>
    <message>
        <source>Примеры</source>
        <translation>Examples</translation>
    </message>
    <message>
        <source>Полёта «%1» больше нет.</source>
        <translation>The flight “%1” is no longer there.</translation>
    </message>
    <message>
        <source>Он убран из недавних полётов.</source>
        <translation>It has been taken off the recent flights.</translation>
    </message>
    <message>
        <source>Полёт не открыт из «%1».</source>
        <translation>The flight was not opened from “%1”.</translation>
    </message>
    <message>
        <source>Полёт не сохранён в «%1».</source>
        <translation>The flight was not saved to “%1”.</translation>
    </message>
    <message>
        <source>Открыть полёт</source>
        <translation>Open flight</translation>
    </message>
    <message>
        <source>Полёты Корвеллы (*.korvella)</source>
        <translation>Korvella flights (*.korvella)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Сохранить полёт</source>
        <translation>Save flight</translation>
    </message>
    <message>
        <source>полёт.korvella</source>
        <translation>flight.korvella</translation>
    </message>
    <message>
        <source>Работы класса: файлы…</source>
        <translation>Class work: files…</translation>
    </message>
    <message>
        <source>Работы класса: папка…</source>
        <translation>Class work: folder…</translation>
    </message>
    <message>
        <source>Работы класса</source>
        <translation>Class work</translation>
    </message>
    <message>
        <source>Сохранить работу</source>
        <translation>Save your work</translation>
    </message>
    <message>
        <source>Ваше имя:</source>
        <translation>Your name:</translation>
    </message>
    <message>
        <source>Полёт не начат.</source>
        <translation>The flight was not set up.</translation>
    </message>
    <message>
        <source>Прогноз ещё не записан. Запишите его до полёта: после полёта прогноз уже не изменить.</source>
        <translation>You have not written your prediction yet. Write it before the flight: after the flight it can no longer be changed.</translation>
    </message>
    <message>
        <source>Записать прогноз</source>
        <translation>Write a prediction</translation>
    </message>
    <message>
        <source>Лететь без прогноза</source>
        <translation>Fly without a prediction</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>Начальные данные</source>
        <translation>Launch data</translation>
    </message>
    <message>
        <source>Начальные данные полёта</source>
        <translation>The flight&apos;s launch data</translation>
    </message>
    <message>
        <source>Объем шара, м3</source>
        <translation>Volume, m3</translation>
    </message>
    <message>
        <source>Объём шара при пуске, кубические метры</source>
        <translation>Balloon volume at launch, cubic metres</translation>
    </message>
    <message>
        <source>Потеря газа, г/м2 с</source>
        <translation>Gas loss, g/m2 s</translation>
    </message>
    <message>
        <source>Потеря газа через оболочку, граммы с квадратного метра в секунду</source>
        <translation>Gas lost through the envelope, grams per square metre per second</translation>
    </message>
    <message>
        <source>Масса зонда, г</source>
        <translation>Probe mass, g</translation>
    </message>
    <message>
        <source>Масса зонда, граммы</source>
        <translation>Probe mass, grams</translation>
    </message>
    <message>
        <source>Масса оболочки, г</source>
        <translation>Envelope mass, g</translation>
    </message>
    <message>
        <source>Масса оболочки, граммы</source>
        <translation>Envelope mass, grams</translation>
    </message>
    <message>
        <source>k, м/с за грамм</source>
        <translation>k, m/s per gram</translation>
    </message>
    <message>
        <source>Вертикальная скорость на грамм подъёмной силы, метры в секунду</source>
        <translation>Vertical speed per gram of lift, metres per second</translation>
    </message>
    <message>
        <source>Vh0, м/с</source>
        <translation>Vh0, m/s</translation>
    </message>
    <message>
        <source>Горизонтальная скорость при пуске, метры в секунду</source>
        <translation>Horizontal speed at launch, metres per second</translation>
    </message>
    <message>
        <source>Ввод данных и исходных значений</source>
        <translation>Enter data and initial values</translation>
    </message>
    <message>
        <source>Начать полёт заново с данными из полей</source>
        <translation>Start the flight afresh from the fields</translation>
    </message>
    <message>
        <source>длительность секунды в мс.</source>
        <translation>length of a second in ms</translation>
    </message>
    <message>
        <source>Сколько миллисекунд длится одна секунда полёта</source>
        <translation>How many milliseconds one second of flight lasts</translation>
    </message>
    <message>
        <source>Пуск</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Запустить полёт или продолжить его после остановки</source>
        <translation>Start the flight, or go on after a stop</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Остановить полёт</source>
        <translation>Stop the flight</translation>
    </message>
    <message>
        <source>Заголовок журнала</source>
        <translation>Log header</translation>
    </message>
    <message>
        <source>Названия столбцов журнала</source>
        <translation>The log&apos;s column names</translation>
    </message>
    <message>
        <source>Журнал полёта</source>
        <translation>Flight log</translation>
    </message>
    <message>
        <source>Строки журнала, по одной на секунду полёта, новая строка сверху</source>
        <translation>Log rows, one for each second of flight, newest at the top</translation>
    </message>
    <message>
        <source>Корвелла</source>
        <translation>Korvella</translation>
    </message>
    <message>
        <source>Полёт остановлен: %1. Новый полёт начинает «Ввод данных и исходных значений».</source>
        <translation>The flight stopped: %1. A new flight begins with “Enter data and initial values”.</translation>
    </message>
    <message>
        <source>Разброс в этом уроке недоступен.</source>
        <translation>The spread is not available in this lesson.</translation>
    </message>
    <message>
        <source>Урок скрывает начальное данное, а разброс показал бы его.</source>
        <translation>The lesson hides a launch value, and a spread would show it.</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>ru</source>
        <translation>en</translation>
    </message>
    <message>
        <source>Справка Корвеллы</source>
        <translation>Korvella Help</translation>
    </message>
    <message>
        <source>Поиск по справке</source>
        <translation>Search the help</translation>
    </message>
    <message>
        <source>Ничего не найдено</source>
        <translation>Nothing found</translation>
    </message>
    <message numerus="yes">
        <source>%1 (%n совпадений)</source>
        <translation>
            <numerusform>%1 (%n match)</numerusform>
            <numerusform>%1 (%n matches)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LessonPanel</name>
    <message>
        <source>Корвелла — урок</source>
        <translation>Korvella — lesson</translation>
    </message>
    <message>
        <source>Прогноз: %1</source>
        <translation>Prediction: %1</translation>
    </message>
    <message>
        <source>ваш прогноз: %1</source>
        <translation>your prediction: %1</translation>
    </message>
    <message>
        <source>Скрытое значение «%1» в работе ученика не хранится: чтобы летать, откройте урок учителя.</source>
        <translation>A student’s work does not keep the hidden value of “%1”: to fly, open the teacher’s lesson.</translation>
    </message>
    <message>
        <source>«%1» в этом уроке — от %2 до %3, а введено %4.</source>
        <translation>In this lesson “%1” goes from %2 to %3, but %4 was entered.</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>±%1 %</source>
        <translation>±%1%</translation>
    </message>
    <message>
        <source>±%1</source>
        <translation>±%1</translation>
    </message>
    <message>
        <source>Прогноз: %1. Ответ модели скрыт: его проверит учитель.</source>
        <translation>Prediction: %1. The model’s answer is hidden: your teacher will check it.</translation>
    </message>
    <message>
        <source>Прогноз: %1. У модели ответа нет: полёт до него не дошёл.</source>
        <translation>Prediction: %1. The model has no answer: the flight never got there.</translation>
    </message>
    <message>
        <source>Прогноза нет. Модель: %1.</source>
        <translation>No prediction. Model: %1.</translation>
    </message>
    <message>
        <source>Прогноз: %1, модель: %2 — в пределах допуска (%3).</source>
        <translation>Prediction: %1, model: %2 — within the tolerance (%3).</translation>
    </message>
    <message>
        <source>Прогноз: %1, модель: %2 — вне допуска (%3).</source>
        <translation>Prediction: %1, model: %2 — outside the tolerance (%3).</translation>
    </message>
    <message>
        <source>Печать листа…</source>
        <translation>Print worksheet…</translation>
    </message>
</context>
<context>
    <name>PlotWindow</name>
    <message>
        <source>м</source>
        <translation>m</translation>
    </message>
    <message>
        <source>Приземление на %1 с, на месте пуска.</source>
        <translation>Landed at %1 s, at the launch point.</translation>
    </message>
    <message>
        <source>Приземление на %1 с, расстояние %2.</source>
        <translation>Landed at %1 s, distance %2.</translation>
    </message>
    <message>
        <source>Приземление на %1 с, в %2 от места пуска.</source>
        <translation>Landed at %1 s, %2 from the launch point.</translation>
    </message>
    <message>
        <source>Приземление на %1 с, в %2 от места пуска (расстояние %3).</source>
        <translation>Landed at %1 s, %2 from the launch point (distance %3).</translation>
    </message>
    <message>
        <source>не число</source>
        <translation>not a number</translation>
    </message>
    <message>
        <source>бесконечность</source>
        <translation>infinity</translation>
    </message>
    <message>
        <source>минус бесконечность</source>
        <translation>minus infinity</translation>
    </message>
    <message>
        <source>Полёта ещё нет: нажмите «Ввод данных и исходных значений».</source>
        <translation>No flight yet: press “Enter data and initial values”.</translation>
    </message>
    <message>
        <source>Остановлен у предела модели: %1.</source>
        <translation>Stopped at a limit of the model: %1.</translation>
    </message>
    <message>
        <source>Полёт идёт.</source>
        <translation>The flight is running.</translation>
    </message>
    <message>
        <source>Готов к пуску.</source>
        <translation>Ready to start.</translation>
    </message>
    <message>
        <source>Остановлен пользователем.</source>
        <translation>Stopped by the user.</translation>
    </message>
    <message>
        <source>Шар не поднялся.</source>
        <translation>The balloon did not rise.</translation>
    </message>
    <message>
        <source>Наибольшая высота %1 на %2 с.</source>
        <translation>Highest altitude %1 at %2 s.</translation>
    </message>
    <message>
        <source>Шар не опустится: полёт остановлен у предела модели.</source>
        <translation>The balloon will not come down: the flight stopped at a limit of the model.</translation>
    </message>
    <message>
        <source>Шар ещё не опустился до высоты пуска.</source>
        <translation>The balloon has not yet come down to launch height.</translation>
    </message>
    <message>
        <source>На %1 с: высота %2, расстояние %3, объём %4.</source>
        <translation>At %1 s: altitude %2, distance %3, volume %4.</translation>
    </message>
    <message>
        <source>л</source>
        <translation>l</translation>
    </message>
    <message>
        <source>Часть значений лежит за пределами графика.</source>
        <translation>Some values lie beyond the plot&apos;s range.</translation>
    </message>
    <message>
        <source>Объём шара</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Потеря газа</source>
        <translation>Gas loss</translation>
    </message>
    <message>
        <source>Масса зонда</source>
        <translation>Probe mass</translation>
    </message>
    <message>
        <source>Масса оболочки</source>
        <translation>Envelope mass</translation>
    </message>
    <message>
        <source>Полёт %1, те же данные</source>
        <translation>Flight %1, same data</translation>
    </message>
    <message>
        <source>Текущий полёт</source>
        <translation>Current flight</translation>
    </message>
    <message>
        <source>Корвелла — график полёта</source>
        <translation>Korvella — flight plot</translation>
    </message>
    <message>
        <source>&amp;Величина:</source>
        <translation>&amp;Quantity:</translation>
    </message>
    <message>
        <source>По &amp;оси X:</source>
        <translation>&amp;X axis:</translation>
    </message>
    <message>
        <source>График полёта</source>
        <translation>Flight plot</translation>
    </message>
    <message>
        <source>Колесо и + − меняют масштаб, перетаскивание и стрелки сдвигают, Ctrl с рамкой увеличивает её, Home показывает весь полёт, Shift со стрелками ведёт отсчёт по секундам</source>
        <translation>The wheel and + − zoom, dragging and the arrows pan, Ctrl with a rectangle zooms into it, Home shows the whole flight, Shift with the arrows moves the read-out second by second</translation>
    </message>
    <message>
        <source>Итоги полёта</source>
        <translation>Flight summary</translation>
    </message>
    <message>
        <source>Весь полёт</source>
        <translation>Whole flight</translation>
    </message>
    <message>
        <source>Сохранить график…</source>
        <translation>Save plot…</translation>
    </message>
    <message>
        <source>наибольшая высота %1 на %2 с</source>
        <translation>highest altitude %1 at %2 s</translation>
    </message>
    <message>
        <source>приземление на %1 с, %2</source>
        <translation>landed at %1 s, %2</translation>
    </message>
    <message>
        <source>%1 с</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>имя файла должно оканчиваться на .png, .svg, .pdf или .csv</source>
        <translation>the file name must end in .png, .svg, .pdf or .csv</translation>
    </message>
    <message>
        <source>не удалось нарисовать график</source>
        <translation>the plot could not be drawn</translation>
    </message>
    <message>
        <source>Значения полётов, CSV (*.csv)</source>
        <translation>Flights&apos; values, CSV (*.csv)</translation>
    </message>
    <message>
        <source>Сохранить график</source>
        <translation>Save plot</translation>
    </message>
    <message>
        <source>график.png</source>
        <translation>plot.png</translation>
    </message>
    <message>
        <source>Высота, м</source>
        <translation>Altitude, m</translation>
    </message>
    <message>
        <source>Давление, Па</source>
        <translation>Pressure, Pa</translation>
    </message>
    <message>
        <source>Температура, °C</source>
        <translation>Temperature, °C</translation>
    </message>
    <message>
        <source>Объём, л</source>
        <translation>Volume, l</translation>
    </message>
    <message>
        <source>Подъёмная сила, г</source>
        <translation>Lift, g</translation>
    </message>
    <message>
        <source>Вертикальная скорость, м/с</source>
        <translation>Vertical speed, m/s</translation>
    </message>
    <message>
        <source>Горизонтальная скорость, м/с</source>
        <translation>Horizontal speed, m/s</translation>
    </message>
    <message>
        <source>Расстояние, м</source>
        <translation>Distance, m</translation>
    </message>
    <message>
        <source>Время, с</source>
        <translation>Time, s</translation>
    </message>
    <message>
        <source>График не сохранён в «%1».</source>
        <translation>The plot was not saved to “%1”.</translation>
    </message>
    <message>
        <source>%1: %2 на %3 с</source>
        <translation>%1: %2 at %3 s</translation>
    </message>
    <message>
        <source>Добавить полёт из файла…</source>
        <translation>Add flight from file…</translation>
    </message>
    <message>
        <source>Сравнение полётов</source>
        <translation>Flight comparison</translation>
    </message>
    <message>
        <source>Добавить полёт из файла</source>
        <translation>Add flight from file</translation>
    </message>
    <message>
        <source>Полёты (*.korvella *.csv)</source>
        <translation>Flights (*.korvella *.csv)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Полёт не добавлен: %1</source>
        <translation>Flight not added: %1</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Печать…</source>
        <translation>Print…</translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>такого файла нет</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>нет права читать файл</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>файл не читается: ошибка системы %2</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>это папка, а не файл полёта</source>
        <translation>a folder, not a flight file</translation>
    </message>
    <message>
        <source>это именованный канал (FIFO), а не обычный файл</source>
        <translation>a named pipe (FIFO), not a regular file</translation>
    </message>
    <message>
        <source>это устройство, а не обычный файл</source>
        <translation>a device, not a regular file</translation>
    </message>
    <message>
        <source>это сокет, а не обычный файл</source>
        <translation>a socket, not a regular file</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>больше 1 МБ (размер в байтах: %1): не файл полёта</source>
        <translation>larger than 1 MB (%1 bytes): not a flight file</translation>
    </message>
    <message>
        <source>больше 1 МБ: не файл полёта</source>
        <translation>larger than 1 MB: not a flight file</translation>
    </message>
    <message>
        <source>файл пуст</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>в файле нет значения JSON, одни пробелы</source>
        <translation>the file holds no JSON value, only white space</translation>
    </message>
    <message>
        <source>не JSON: файл обрывается (строка %1, столбец %2)</source>
        <translation>not JSON at line %1, column %2: %3</translation>
    </message>
    <message>
        <source>не JSON: лишний знак в строке %1, столбце %2 (прочитано: %4)</source>
        <translation>not JSON at line %1, column %2: %3</translation>
    </message>
    <message>
        <source>не JSON: байт не по правилам UTF-8 в строке %1, столбце %2</source>
        <translation>not JSON at line %1, column %2: %3</translation>
    </message>
    <message>
        <source>не JSON: управляющий знак в тексте без обратной косой черты, строка %1, столбец %2</source>
        <translation>not JSON at line %1, column %2: %3</translation>
    </message>
    <message>
        <source>не JSON: текст без закрывающей кавычки (строка %1, столбец %2)</source>
        <translation>not JSON at line %1, column %2: %3</translation>
    </message>
    <message>
        <source>не JSON: неверная последовательность с обратной косой чертой в строке %1, столбце %2 (прочитано: %4)</source>
        <translation>not JSON at line %1, column %2: %3</translation>
    </message>
    <message>
        <source>не JSON: неверное число в строке %1, столбце %2 (прочитано: %4)</source>
        <translation>not JSON at line %1, column %2: %3</translation>
    </message>
    <message>
        <source>не JSON: после значения ещё текст, строка %1, столбец %2</source>
        <translation>not JSON at line %1, column %2: %3</translation>
    </message>
    <message>
        <source>не JSON: «%4» не на своём месте, строка %1, столбец %2</source>
        <translation>not JSON at line %1, column %2: %3</translation>
    </message>
    <message>
        <source>не JSON: число %1 слишком велико по модулю</source>
        <translation>not JSON: the number %1 is beyond the range of a number</translation>
    </message>
    <message>
        <source>глубина вложенности больше %1</source>
        <translation>nested deeper than %1 levels</translation>
    </message>
    <message>
        <source>ключ «%1» дважды в одном объекте</source>
        <translation>the key “%1” appears twice in one object</translation>
    </message>
    <message>
        <source>не полёт Корвеллы: не объект JSON</source>
        <translation>not a Korvella flight: not a JSON object</translation>
    </message>
    <message>
        <source>не полёт Корвеллы: «format» не «korvella-flight»</source>
        <translation>not a Korvella flight: “format” is not “korvella-flight”</translation>
    </message>
    <message>
        <source>«version» — не целое число</source>
        <translation>“version” must be a whole number</translation>
    </message>
    <message>
        <source>«version» должна быть целым числом без точки и порядка, а не %1</source>
        <translation>“version” must be a whole number without a decimal point or exponent, not %1</translation>
    </message>
    <message>
        <source>версия %1 новее той, что читает эта программа (%2)</source>
        <translation>version %1 is newer than this program reads (%2)</translation>
    </message>
    <message>
        <source>версии %1 не бывает</source>
        <translation>version %1 does not exist</translation>
    </message>
    <message>
        <source>неизвестное начальное данное «%1» (известны: %2)</source>
        <translation>unknown input “%1” (the inputs are %2)</translation>
    </message>
    <message>
        <source>нет начального данного «%2» (%1)</source>
        <translation>the input “%2” (%1) is missing</translation>
    </message>
    <message>
        <source>«%2» (%1) должно быть текстом или числом</source>
        <translation>“%2” (%1) must be a text or a number</translation>
    </message>
    <message>
        <source>«tick_ms» должен быть текстом или числом</source>
        <translation>“tick_ms” must be a text or a number</translation>
    </message>
    <message>
        <source>«%1» должен быть текстом</source>
        <translation>“%1” must be a text</translation>
    </message>
    <message>
        <source>«spread» должен быть объектом: n, seed и vary</source>
        <translation>“spread” must be an object: n, seed and vary</translation>
    </message>
    <message>
        <source>в «spread» нет «%1»</source>
        <translation>“spread” has no “%1”</translation>
    </message>
    <message>
        <source>«%1» в «spread» должно быть целым числом от %2 до %3</source>
        <translation>“spread”’s “%1” must be a whole number from %2 to %3</translation>
    </message>
    <message>
        <source>«vary» в «spread» должен быть объектом пар ВХОД: РАСПРЕДЕЛЕНИЕ</source>
        <translation>“spread”’s “vary” must be an object of INPUT: DIST texts</translation>
    </message>
    <message>
        <source>неизвестное начальное данное «%1» в «vary» (известны: %2)</source>
        <translation>unknown input “%1” in “vary” (the inputs are %2)</translation>
    </message>
    <message>
        <source>разброс «%2» (%1) в «vary» должен быть текстом, например «normal:5%»</source>
        <translation>the spread of “%2” (%1) in “vary” must be a text such as “normal:5%”</translation>
    </message>
    <message>
        <source>разброс «%3» (%1): normal:СКО или normal:П% — СКО или процент не меньше 0</source>
        <translation>the spread of “%3” (%1): %2</translation>
    </message>
    <message>
        <source>разброс «%3» (%1): uniform:ОТ:ДО — два числа, ОТ не больше ДО; uniform:П% — процент не меньше 0</source>
        <translation>the spread of “%3” (%1): %2</translation>
    </message>
    <message>
        <source>разброс «%3» (%1): распределение — normal:СКО, normal:П%, uniform:ОТ:ДО или uniform:П%</source>
        <translation>the spread of “%3” (%1): %2</translation>
    </message>
    <message>
        <source>%1: файл больше %2 МБ</source>
        <translation>%1: larger than %2 MB</translation>
    </message>
    <message>
        <source>%1: это папка, а не файл</source>
        <translation>%1: a folder, not a file</translation>
    </message>
    <message>
        <source>%1: это не файл, а канал или устройство</source>
        <translation>%1: not a file but a pipe or a device</translation>
    </message>
    <message>
        <source>%1: такого файла нет</source>
        <translation>%1: there is no such file</translation>
    </message>
    <message>
        <source>%1: нет права читать файл</source>
        <translation>%1: no permission to read the file</translation>
    </message>
    <message>
        <source>%1: файл не открывается: %2</source>
        <translation>%1: cannot be opened: %2</translation>
    </message>
    <message>
        <source>%1: файл не читается: %2</source>
        <translation>%1: cannot be read: %2</translation>
    </message>
    <message>
        <source>%1: файл пуст</source>
        <translation>%1: the file is empty</translation>
    </message>
    <message>
        <source>%1: под заголовком нет строк</source>
        <translation>%1: no rows below the header</translation>
    </message>
    <message>
        <source>%1, строка %2: строка длиннее %3 байт</source>
        <translation>%1, line %2: the line is longer than %3 bytes</translation>
    </message>
    <message>
        <source>%1, строка %2: кавычка не закрыта</source>
        <translation>%1, line %2: a quote is not closed</translation>
    </message>
    <message>
        <source>%1, строка %2: полей в строке: %3, в заголовке: %4</source>
        <translation>%1, line %2: fields in the row: %3, in the header: %4</translation>
    </message>
    <message>
        <source>%1, строка %2: нет столбца time_s</source>
        <translation>%1, line %2: no time_s column</translation>
    </message>
    <message>
        <source>%1, строка %2: нет ни одного столбца величины (altitude_m, pressure_Pa, …)</source>
        <translation>%1, line %2: no column of a quantity (altitude_m, pressure_Pa, ...)</translation>
    </message>
    <message>
        <source>%1, строка %2: столбец %3 встречается дважды</source>
        <translation>%1, line %2: the column %3 appears twice</translation>
    </message>
    <message>
        <source>%1, строка %2: в строке нет времени (time_s)</source>
        <translation>%1, line %2: the row has no time_s value</translation>
    </message>
    <message>
        <source>%1, строка %2: «%4» в столбце «%3» — не число</source>
        <translation>%1, line %2: &quot;%4&quot; in the column &quot;%3&quot; is not a number</translation>
    </message>
    <message>
        <source>%1, строка %2: число «%4» в столбце «%3» вне допустимого диапазона</source>
        <translation>%1, line %2: the number &quot;%4&quot; in the column &quot;%3&quot; is out of range</translation>
    </message>
    <message>
        <source>%1, строка %2: время (time_s) должно быть от 0 до %3</source>
        <translation>%1, line %2: time_s must lie between 0 and %3</translation>
    </message>
    <message>
        <source>%1, строка %2: время (time_s) не возрастает</source>
        <translation>%1, line %2: time_s does not increase</translation>
    </message>
    <message>
        <source>«inputs» должен быть объектом из начальных данных</source>
        <translation>“inputs” must be an object of the launch inputs</translation>
    </message>
    <message>
        <source>«lesson» должен быть объектом: instructions, locked, hidden, ranges и questions</source>
        <translation>“lesson” must be an object: instructions, locked, hidden, ranges and questions</translation>
    </message>
    <message>
        <source>«%1» в «lesson» должен быть списком имён начальных данных</source>
        <translation>“lesson”’s “%1” must be a list of input names</translation>
    </message>
    <message>
        <source>неизвестное начальное данное «%1» в «%2» урока (известны: %3)</source>
        <translation>unknown input “%1” in the lesson’s “%2” (the inputs are %3)</translation>
    </message>
    <message>
        <source>«%3» (%1) дважды в «%2» урока</source>
        <translation>“%3” (%1) appears twice in the lesson’s “%2”</translation>
    </message>
    <message>
        <source>«ranges» в «lesson» должен быть объектом пар ВХОД: [ОТ, ДО]</source>
        <translation>“lesson”’s “ranges” must be an object of INPUT: [LOW, HIGH]</translation>
    </message>
    <message>
        <source>пределы «%2» (%1) — два числа [ОТ, ДО], ОТ не больше ДО</source>
        <translation>the range of “%2” (%1) must be two numbers [LOW, HIGH], LOW not above HIGH</translation>
    </message>
    <message>
        <source>«%2» (%1) закреплено или скрыто, пределы ему не нужны</source>
        <translation>“%2” (%1) is locked or hidden and so cannot have a range</translation>
    </message>
    <message>
        <source>«%5» (%1) равно %2, вне пределов от %3 до %4</source>
        <translation>“%5” (%1) is %2, outside its range, %3 to %4</translation>
    </message>
    <message>
        <source>«questions» в «lesson» должен быть списком объектов: column, text, tolerance</source>
        <translation>“lesson”’s “questions” must be a list of objects: column, text, tolerance</translation>
    </message>
    <message>
        <source>в уроке не больше %1 вопросов</source>
        <translation>a lesson asks at most %1 questions</translation>
    </message>
    <message>
        <source>вопрос %1: «column» должен называть число из итогов полёта (%2)</source>
        <translation>question %1: “column” must name a number of the summary (%2)</translation>
    </message>
    <message>
        <source>вопрос %1: «tolerance» — число не меньше 0 или процент, например «5%»</source>
        <translation>question %1: “tolerance” must be a number not below 0 or a percentage such as “5%”</translation>
    </message>
    <message>
        <source>%1 — текст или объект текстов по языкам, например {&quot;ru&quot;: …, &quot;en&quot;: …}</source>
        <translation>%1 must be a text, or an object of texts by language such as {&quot;ru&quot;: …, &quot;en&quot;: …}</translation>
    </message>
    <message>
        <source>работа ученика («work») без урока («lesson»)</source>
        <translation>a student’s work (“work”) without its lesson (“lesson”)</translation>
    </message>
    <message>
        <source>«work» должен быть объектом: student, predictions и flights</source>
        <translation>“work” must be an object: student, predictions and flights</translation>
    </message>
    <message>
        <source>«student» в «work» должен быть текстом</source>
        <translation>“work”’s “student” must be a text</translation>
    </message>
    <message>
        <source>«predictions» в «work» — список из числа или null на каждый из вопросов (%1)</source>
        <translation>“work”’s “predictions” must be a list of a number or null for each of the questions (%1)</translation>
    </message>
    <message>
        <source>полёт %1 в «work»: нужны шесть начальных данных текстом и по числу или null на вопрос</source>
        <translation>flight %1 in “work”: it needs the six inputs as texts and a number or null for each question</translation>
    </message>
</context>
<context>
    <name>WindowActions</name>
    <message>
        <source>Журнал не сохранён в «%1».</source>
        <translation>The log was not saved to “%1”.</translation>
    </message>
    <message>
        <source>График полёта</source>
        <translation>Flight plot</translation>
    </message>
    <message>
        <source>Сохранить журнал…</source>
        <translation>Save log…</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Сохранить журнал</source>
        <translation>Save log</translation>
    </message>
    <message>
        <source>Журнал как в окне (*.txt)</source>
        <translation>Log as shown (*.txt)</translation>
    </message>
    <message>
        <source>Все секунды полёта, CSV (*.csv)</source>
        <translation>Every second of the flight, CSV (*.csv)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>журнал.txt</source>
        <translation>log.txt</translation>
    </message>
    <message>
        <source>Шаг на секунду</source>
        <translation>Step one second</translation>
    </message>
    <message>
        <source>Разброс полёта</source>
        <translation>Flight spread</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Печать отчёта…</source>
        <translation>Print the report…</translation>
    </message>
</context>
<context>
    <name>korvella::Report</name>
    <message>
        <source>стр. %1 из %2</source>
        <translation>page %1 of %2</translation>
    </message>
    <message>
        <source>отчёт не удалось нарисовать</source>
        <translation>the report could not be drawn</translation>
    </message>
    <message>
        <source>Печать: %1</source>
        <translation>Print: %1</translation>
    </message>
    <message>
        <source>Сохранить в PDF…</source>
        <translation>Save as PDF…</translation>
    </message>
    <message>
        <source>Сохранить отчёт в PDF</source>
        <translation>Save the report as PDF</translation>
    </message>
    <message>
        <source>отчёт.pdf</source>
        <translation>report.pdf</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Отчёт не сохранён в «%1».</source>
        <translation>The report was not saved to “%1”.</translation>
    </message>
    <message>
        <source>Отчёт о полёте</source>
        <translation>Flight report</translation>
    </message>
    <message>
        <source>Начальные данные</source>
        <translation>Launch inputs</translation>
    </message>
    <message>
        <source>Величина</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Итог полёта</source>
        <translation>Flight summary</translation>
    </message>
    <message>
        <source>Высота и расстояние</source>
        <translation>Altitude and distance</translation>
    </message>
    <message>
        <source>Журнал: первые и последние строки</source>
        <translation>Log: the first and last rows</translation>
    </message>
    <message>
        <source>Полёт не пролетел ни одной секунды.</source>
        <translation>The flight has not flown a second.</translation>
    </message>
    <message numerus="yes">
        <source>… ещё %n строк журнала …</source>
        <translation>
            <numerusform>… %n more row of the log …</numerusform>
            <numerusform>… %n more rows of the log …</numerusform>
        </translation>
    </message>
    <message>
        <source>Нет полётов для сравнения.</source>
        <translation>No flights to compare.</translation>
    </message>
    <message>
        <source>Сравнение полётов</source>
        <translation>Flight comparison</translation>
    </message>
    <message>
        <source>%1: ответы</source>
        <translation>%1: answers</translation>
    </message>
    <message>
        <source>Имя: ______________________________   Дата: ______________</source>
        <translation>Name: ______________________________   Date: ______________</translation>
    </message>
    <message>
        <source>Вопросы</source>
        <translation>Questions</translation>
    </message>
    <message>
        <source>Ответ модели: %1</source>
        <translation>The model&apos;s answer: %1</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>Набросок полёта</source>
        <translation>Sketch of the flight</translation>
    </message>
    <message>
        <source>Лист урока</source>
        <translation>Lesson worksheet</translation>
    </message>
</context>
<context>
    <name>korvella::SpreadWindow</name>
    <message>
        <source>фиксировано</source>
        <translation>fixed</translation>
    </message>
    <message>
        <source>нормальное, СКО в %</source>
        <translation>normal, SD in %</translation>
    </message>
    <message>
        <source>нормальное, СКО в единицах</source>
        <translation>normal, SD in its unit</translation>
    </message>
    <message>
        <source>равномерное ± %</source>
        <translation>uniform ± %</translation>
    </message>
    <message>
        <source>равномерное от … до …</source>
        <translation>uniform from … to …</translation>
    </message>
    <message>
        <source>Корвелла — разброс полёта</source>
        <translation>Korvella — flight spread</translation>
    </message>
    <message>
        <source>Полётов N:</source>
        <translation>Flights N:</translation>
    </message>
    <message>
        <source>Зерно:</source>
        <translation>Seed:</translation>
    </message>
    <message>
        <source>Секунд:</source>
        <translation>Seconds:</translation>
    </message>
    <message>
        <source>Запустить</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Огибающая:</source>
        <translation>Envelope:</translation>
    </message>
    <message>
        <source>Гистограмма:</source>
        <translation>Histogram:</translation>
    </message>
    <message>
        <source>Время, с</source>
        <translation>Time, s</translation>
    </message>
    <message>
        <source>Полётов</source>
        <translation>Flights</translation>
    </message>
    <message>
        <source>Число</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Среднее</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>СКО</source>
        <translation>SD</translation>
    </message>
    <message>
        <source>Мин.</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Макс.</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Вероятность, что</source>
        <translation>Probability that</translation>
    </message>
    <message>
        <source>Сохранить рисунок…</source>
        <translation>Save picture…</translation>
    </message>
    <message>
        <source>Сохранить таблицу…</source>
        <translation>Save table…</translation>
    </message>
    <message>
        <source>Сохранить строки полётов…</source>
        <translation>Save flight lines…</translation>
    </message>
    <message>
        <source>зерно — целое число от 0 до 18446744073709551615</source>
        <translation>the seed is a whole number from 0 to 18446744073709551615</translation>
    </message>
    <message>
        <source>секунд — целое число от 0 до %1</source>
        <translation>seconds is a whole number from 0 to %1</translation>
    </message>
    <message>
        <source>%1: два числа, первое не больше второго</source>
        <translation>%1: two numbers, the first not above the second</translation>
    </message>
    <message>
        <source>%1: неотрицательное число</source>
        <translation>%1: a number of at least 0</translation>
    </message>
    <message>
        <source>Полёты начинаются…</source>
        <translation>The flights are starting…</translation>
    </message>
    <message>
        <source>Полётов: %1 из %2</source>
        <translation>Flights: %1 of %2</translation>
    </message>
    <message>
        <source>, осталось около %1 с</source>
        <translation>, about %1 s left</translation>
    </message>
    <message>
        <source>медиана</source>
        <translation>median</translation>
    </message>
    <message>
        <source>без разброса</source>
        <translation>unvaried</translation>
    </message>
    <message>
        <source>Остановки: %1. Приземлились: %2, не приземлились: %3.</source>
        <translation>Stops: %1. Landed: %2, never landed: %3.</translation>
    </message>
    <message>
        <source>значение — число</source>
        <translation>the value is a number</translation>
    </message>
    <message>
        <source>у столбца нет значений</source>
        <translation>the column has no values</translation>
    </message>
    <message>
        <source>имя файла должно оканчиваться на .png, .svg или .pdf</source>
        <translation>the file name must end in .png, .svg or .pdf</translation>
    </message>
    <message>
        <source>не удалось нарисовать рисунок</source>
        <translation>the picture could not be drawn</translation>
    </message>
    <message>
        <source>разброс ещё не получен</source>
        <translation>no spread has been flown yet</translation>
    </message>
    <message>
        <source>Сохранить рисунок</source>
        <translation>Save picture</translation>
    </message>
    <message>
        <source>разброс.png</source>
        <translation>spread.png</translation>
    </message>
    <message>
        <source>Сохранить таблицу</source>
        <translation>Save table</translation>
    </message>
    <message>
        <source>Сохранить строки полётов</source>
        <translation>Save flight lines</translation>
    </message>
    <message>
        <source>разброс-таблица.csv</source>
        <translation>spread-table.csv</translation>
    </message>
    <message>
        <source>разброс-полёты.csv</source>
        <translation>spread-flights.csv</translation>
    </message>
    <message>
        <source>Не сохранено в «%1».</source>
        <translation>Not saved to “%1”.</translation>
    </message>
    <message>
        <source>счётчик</source>
        <translation>counter</translation>
    </message>
    <message>
        <source>давление</source>
        <translation>pressure</translation>
    </message>
    <message>
        <source>температура</source>
        <translation>temperature</translation>
    </message>
    <message>
        <source>объём</source>
        <translation>volume</translation>
    </message>
    <message>
        <source>выход за диапазон</source>
        <translation>out of range</translation>
    </message>
    <message>
        <source>все шаги</source>
        <translation>all steps</translation>
    </message>
    <message>
        <source>%1, в единицах %2</source>
        <translation>%1, in units of %2</translation>
    </message>
    <message>
        <source>Огибающая до приземления</source>
        <translation>Envelope up to landing</translation>
    </message>
    <message>
        <source>Величина</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Ни одна величина не меняется, а полёты одинаковых величин одинаковы: выберите разброс хотя бы одной, например «%1».</source>
        <translation>No input varies, and flights of the same inputs are the same flight: choose a spread for one at least, such as “%1”.</translation>
    </message>
    <message numerus="yes">
        <source>Отменено: показаны первые %n полётов из %1</source>
        <translation>
            <numerusform>Cancelled: the first %n flight of %1 shown</numerusform>
            <numerusform>Cancelled: the first %n flights of %1 shown</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Готово: %n полётов за %1 с</source>
        <translation>
            <numerusform>Done: %n flight in %1 s</numerusform>
            <numerusform>Done: %n flights in %1 s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; огибающая через каждые %n секунд</source>
        <translation>
            <numerusform>; envelope every %n second</numerusform>
            <numerusform>; envelope every %n seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>, каждый полёт до приземления</source>
        <translation>, each flight up to its landing</translation>
    </message>
    <message>
        <source>N — целое число от %1 до %2</source>
        <translation>N is a whole number from %1 to %2</translation>
    </message>
    <message>
        <source>Вероятность, что %1 %2 %3: %4 (%5 % ДИ %6 … %7), %8 из %9</source>
        <translation>Probability that %1 %2 %3: %4 (%5 % CI %6 … %7), %8 of %9</translation>
    </message>
    <message>
        <source>%1 %
[%2 % ДИ]</source>
        <translation>%1 %
[%2 % CI]</translation>
    </message>
    <message>
        <source>%1–%2 %</source>
        <translation>%1–%2 %</translation>
    </message>
    <message>
        <source>Те же полёты даёт команда:</source>
        <translation>The same flights come from the command:</translation>
    </message>
    <message>
        <source>Разброс ещё не запущен.</source>
        <translation>No spread has been run yet.</translation>
    </message>
    <message>
        <source>Таблица</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>Огибающая и гистограмма</source>
        <translation>Envelope and histogram</translation>
    </message>
    <message>
        <source>Вероятность</source>
        <translation>Probability</translation>
    </message>
    <message>
        <source>Не спрошена.</source>
        <translation>Not asked.</translation>
    </message>
    <message>
        <source>Разброс</source>
        <translation>Spread</translation>
    </message>
    <message>
        <source>Что важнее</source>
        <translation>What matters</translation>
    </message>
</context>
<context>
    <name>korvella::SummaryColumn</name>
    <message>
        <source>Секунд полёта</source>
        <translation>Seconds flown</translation>
    </message>
    <message>
        <source>Остановка</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Высота пика, м</source>
        <translation>Peak altitude, m</translation>
    </message>
    <message>
        <source>Время пика, с</source>
        <translation>Peak time, s</translation>
    </message>
    <message>
        <source>Время приземления, с</source>
        <translation>Landing time, s</translation>
    </message>
    <message>
        <source>Расстояние при приземлении, м</source>
        <translation>Landing distance, m</translation>
    </message>
    <message>
        <source>Конечная высота, м</source>
        <translation>Final altitude, m</translation>
    </message>
    <message>
        <source>Конечное расстояние, м</source>
        <translation>Final distance, m</translation>
    </message>
    <message>
        <source>Конечный объём, л</source>
        <translation>Final volume, l</translation>
    </message>
</context>
<context>
    <name>korvella::WhatMattersPanel</name>
    <message>
        <source>Величина:</source>
        <translation>Column:</translation>
    </message>
    <message>
        <source>Кривая по:</source>
        <translation>Curve over:</translation>
    </message>
    <message>
        <source>Выборок N:</source>
        <translation>Samples N:</translation>
    </message>
    <message>
        <source>Рассчитать</source>
        <translation>Compute</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Сохранить рисунок…</source>
        <translation>Save the picture…</translation>
    </message>
    <message>
        <source>Сохранить индексы…</source>
        <translation>Save the indices…</translation>
    </message>
    <message>
        <source>Сохранить торнадо…</source>
        <translation>Save the tornado…</translation>
    </message>
    <message>
        <source>Какой-то из входов не меняется: у его разброса нет ширины.</source>
        <translation>An input does not vary: its spread has no width.</translation>
    </message>
    <message numerus="yes">
        <source>Расчёт: %n полётов</source>
        <translation>
            <numerusform>Computing: %n flight</numerusform>
            <numerusform>Computing: %n flights</numerusform>
        </translation>
    </message>
    <message>
        <source>Отменено.</source>
        <translation>Cancelled.</translation>
    </message>
    <message numerus="yes">
        <source>Готово: %n полётов</source>
        <translation>
            <numerusform>Done: %n flight</numerusform>
            <numerusform>Done: %n flights</numerusform>
        </translation>
    </message>
    <message>
        <source>при 5-м процентиле</source>
        <translation>at the 5th percentile</translation>
    </message>
    <message>
        <source>при 95-м процентиле</source>
        <translation>at the 95th percentile</translation>
    </message>
    <message>
        <source>Изменение: %1 (при заданных %2)</source>
        <translation>Change: %1 (at the given inputs %2)</translation>
    </message>
    <message>
        <source>Индексы Соболя</source>
        <translation>Sobol indices</translation>
    </message>
    <message>
        <source>S1, первый порядок</source>
        <translation>S1, first order</translation>
    </message>
    <message>
        <source>ST, полный</source>
        <translation>ST, total</translation>
    </message>
    <message>
        <source>имя файла должно оканчиваться на .png, .svg или .pdf</source>
        <translation>the file name must end in .png, .svg or .pdf</translation>
    </message>
    <message>
        <source>не удалось нарисовать рисунок</source>
        <translation>the picture could not be drawn</translation>
    </message>
    <message>
        <source>индексы ещё не получены</source>
        <translation>no indices yet</translation>
    </message>
    <message>
        <source>торнадо ещё не получено</source>
        <translation>no tornado yet</translation>
    </message>
    <message>
        <source>Сохранить рисунок</source>
        <translation>Save the picture</translation>
    </message>
    <message>
        <source>что-важнее.png</source>
        <translation>what-matters.png</translation>
    </message>
    <message>
        <source>Сохранить индексы</source>
        <translation>Save the indices</translation>
    </message>
    <message>
        <source>Сохранить торнадо</source>
        <translation>Save the tornado</translation>
    </message>
    <message>
        <source>индексы.csv</source>
        <translation>indices.csv</translation>
    </message>
    <message>
        <source>торнадо.csv</source>
        <translation>tornado.csv</translation>
    </message>
    <message>
        <source>Не сохранено в «%1».</source>
        <translation>Not saved to “%1”.</translation>
    </message>
    <message>
        <source>остальные входы в разбросе: от 5-го до 95-го процентиля</source>
        <translation>the other inputs spread: 5th to 95th percentile</translation>
    </message>
    <message>
        <source>их медиана</source>
        <translation>their median</translation>
    </message>
    <message>
        <source>остальные входы как заданы</source>
        <translation>the other inputs as given</translation>
    </message>
</context>
</TS>

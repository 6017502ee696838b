<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>About</name>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Демонстрационная программа для плат серии Kelvo</source>
        <translation>Demonstration program for the Kelvo series boards</translation>
    </message>
    <message>
        <source>Версия 2.1,  Апрель 2014</source>
        <translation>Version 2.1,  April 2014</translation>
    </message>
    <message>
        <source>Для Windows XP/7/8.1/10</source>
        <translation>For Windows XP/7/8.1/10</translation>
    </message>
    <message>
        <source>Мастерская «Пример»</source>
        <translation>Example Workshop</translation>
    </message>
    <message>
        <source>Учебные платы и программы</source>
        <translation>Training boards and software</translation>
    </message>
    <message>
        <source>г. Образцовск, ул. Тестовая, 1</source>
        <translation>1 Testovaya St., Obraztsovsk</translation>
    </message>
    <message>
        <source>Вопросы и предложения:</source>
        <translation>Questions and suggestions:</translation>
    </message>
    <message>
        <source>Дополнительная информация:</source>
        <translation>More information:</translation>
    </message>
    <message>
        <source>Техническая поддержка</source>
        <translation>Technical support</translation>
    </message>
</context>
<context>
    <name>AccessibleNames</name>
    <message>
        <source>Интервал графика</source>
        <translation>Chart span</translation>
    </message>
    <message>
        <source>Шкала графика</source>
        <translation>Chart scale</translation>
    </message>
    <message>
        <source>ADC%1 на графике</source>
        <translation>ADC%1 on the chart</translation>
    </message>
    <message>
        <source>Показания АЦП</source>
        <translation>ADC readings</translation>
    </message>
    <message>
        <source>Показаний пока нет</source>
        <translation>No readings yet</translation>
    </message>
    <message>
        <source>Последние показания: %1</source>
        <translation>Latest readings: %1</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Состояние связи</source>
        <translation>Connection status</translation>
    </message>
    <message>
        <source>АЦП%1, код</source>
        <translation>ADC%1, code</translation>
    </message>
    <message>
        <source>АЦП%1, напряжение</source>
        <translation>ADC%1, volts</translation>
    </message>
    <message>
        <source>Источник опорного напряжения VREF</source>
        <translation>VREF source</translation>
    </message>
    <message>
        <source>Опорное напряжение VREF, вольты</source>
        <translation>VREF, volts</translation>
    </message>
    <message>
        <source>%1, биты</source>
        <translation>%1, bits</translation>
    </message>
    <message>
        <source>%1, бит %2</source>
        <translation>%1, bit %2</translation>
    </message>
    <message>
        <source>Текст ЖКИ</source>
        <translation>LCD text</translation>
    </message>
    <message>
        <source>Режим работы ЦАП</source>
        <translation>DAC mode</translation>
    </message>
    <message>
        <source>Минимум ЦАП, код</source>
        <translation>DAC minimum, code</translation>
    </message>
    <message>
        <source>Минимум ЦАП, напряжение</source>
        <translation>DAC minimum, volts</translation>
    </message>
    <message>
        <source>Максимум ЦАП, код</source>
        <translation>DAC maximum, code</translation>
    </message>
    <message>
        <source>Максимум ЦАП, напряжение</source>
        <translation>DAC maximum, volts</translation>
    </message>
    <message>
        <source>Период обновления, мс</source>
        <translation>Refresh period, ms</translation>
    </message>
    <message>
        <source>Напряжение питания платы, вольты</source>
        <translation>Board supply voltage, volts</translation>
    </message>
    <message>
        <source>Значение ЦАП, код</source>
        <translation>DAC value, code</translation>
    </message>
    <message>
        <source>Значение ЦАП, напряжение</source>
        <translation>DAC value, volts</translation>
    </message>
    <message>
        <source>Шкала графика от, вольты</source>
        <translation>Chart scale from, volts</translation>
    </message>
    <message>
        <source>Шкала графика до, вольты</source>
        <translation>Chart scale to, volts</translation>
    </message>
    <message>
        <source>Ось X графика</source>
        <translation>Chart X axis</translation>
    </message>
</context>
<context>
    <name>ConnectionStatus</name>
    <message>
        <source>Плата не подключена</source>
        <translation>Board not connected</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>График…</source>
        <translation>Chart…</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Минимум</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Выключен</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Напряжение</source>
        <translation>Voltage</translation>
    </message>
    <message>
        <source>Пила</source>
        <translation>Sawtooth</translation>
    </message>
    <message>
        <source>Треугольник</source>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>Меандр</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>Связь c платой</source>
        <translation>Board connection</translation>
    </message>
    <message>
        <source>Порт:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Поиск</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Светодиоды на KelvoM</source>
        <translation>LEDs on KelvoM</translation>
    </message>
    <message>
        <source>АЦП</source>
        <translation>ADC</translation>
    </message>
    <message>
        <source>Порты</source>
        <translation>Ports</translation>
    </message>
    <message>
        <source>ЖКИ</source>
        <translation>LCD</translation>
    </message>
    <message>
        <source>Текст обновляется сразу</source>
        <translation>The text is updated at once</translation>
    </message>
    <message>
        <source>ЦАП</source>
        <translation>DAC</translation>
    </message>
    <message>
        <source>Режим работы:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>Мин. значение:</source>
        <translation>Min. value:</translation>
    </message>
    <message>
        <source>Макс. значение:</source>
        <translation>Max. value:</translation>
    </message>
    <message>
        <source>Используйте кнопки вверх и вниз</source>
        <translation>Use the up and down arrow keys</translation>
    </message>
    <message>
        <source>Обновление данных</source>
        <translation>Data refresh</translation>
    </message>
    <message>
        <source>Период:</source>
        <translation>Period:</translation>
    </message>
    <message>
        <source>мс</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Напряжение питания платы:</source>
        <translation>Board supply voltage:</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>О программе...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Остановить запись</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>Запись…</source>
        <translation>Record…</translation>
    </message>
    <message>
        <source>● Запись</source>
        <translation>● Recording</translation>
    </message>
    <message>
        <source>Идёт запись в файл %1</source>
        <translation>Recording to %1</translation>
    </message>
    <message>
        <source>Запись не идёт</source>
        <translation>Not recording</translation>
    </message>
    <message>
        <source>Запись показаний АЦП</source>
        <translation>Record the ADC readings</translation>
    </message>
    <message>
        <source>Файлы CSV (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
</context>
<context>
    <name>kelvo::AdcChartWindow</name>
    <message>
        <source>1 мин</source>
        <translation>1 min</translation>
    </message>
    <message>
        <source>10 мин</source>
        <translation>10 min</translation>
    </message>
    <message>
        <source>1 ч</source>
        <translation>1 h</translation>
    </message>
    <message>
        <source>Авто</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>От 0 до опорного</source>
        <translation>0 to reference</translation>
    </message>
    <message>
        <source>Сохранить CSV</source>
        <translation>Save CSV</translation>
    </message>
    <message>
        <source>Файлы CSV (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Сохранить PNG</source>
        <translation>Save PNG</translation>
    </message>
    <message>
        <source>Изображения PNG (*.png)</source>
        <translation>PNG images (*.png)</translation>
    </message>
    <message>
        <source>График АЦП</source>
        <translation>ADC chart</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Сохранить CSV…</source>
        <translation>Save CSV…</translation>
    </message>
    <message>
        <source>Сохранить PNG…</source>
        <translation>Save PNG…</translation>
    </message>
    <message>
        <source>Интервал:</source>
        <translation>Span:</translation>
    </message>
    <message>
        <source>Шкала:</source>
        <translation>Scale:</translation>
    </message>
    <message>
        <source>Время до текущего момента, с</source>
        <translation>Time before now, s</translation>
    </message>
    <message>
        <source>Напряжение, В</source>
        <translation>Voltage, V</translation>
    </message>
    <message>
        <source>%1 с, %2 В</source>
        <translation>%1 s, %2 V</translation>
    </message>
    <message>
        <source>Не удалось записать файл %1.</source>
        <translation>Could not write the file %1.</translation>
    </message>
    <message>
        <source>%1 КБ</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 МБ</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Запись…</source>
        <translation>Record…</translation>
    </message>
    <message>
        <source>Запись в %1: %2, строк %3, %4</source>
        <translation>Recording to %1: %2, %3 rows, %4</translation>
    </message>
    <message>
        <source>Запись в %1 остановлена: %2</source>
        <translation>Recording to %1 stopped: %2</translation>
    </message>
    <message>
        <source>Запись в %1 закончена, строк %2</source>
        <translation>Recording to %1 finished, %2 rows</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Вся запись</source>
        <translation>Whole recording</translation>
    </message>
    <message>
        <source>%1, %2 В</source>
        <translation>%1, %2 V</translation>
    </message>
    <message>
        <source>строка оборвана</source>
        <translation>the row is cut short</translation>
    </message>
    <message>
        <source>не то число полей</source>
        <translation>a wrong number of fields</translation>
    </message>
    <message>
        <source>поле не читается</source>
        <translation>a field that cannot be read</translation>
    </message>
    <message>
        <source>время идёт назад</source>
        <translation>the time goes backwards</translation>
    </message>
    <message>
        <source>Открыть журнал</source>
        <translation>Open a log</translation>
    </message>
    <message>
        <source>Файлы CSV (*.csv);;Все файлы (*)</source>
        <translation>CSV files (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Метка</source>
        <translation>Marker</translation>
    </message>
    <message>
        <source>Метка на графике и в записи (Ctrl+M)</source>
        <translation>A marker on the chart and in the recording (Ctrl+M)</translation>
    </message>
    <message>
        <source>Открыть…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <source>Заметка (можно пустую):</source>
        <translation>Note (may be empty):</translation>
    </message>
    <message>
        <source>График АЦП — %1</source>
        <translation>ADC chart — %1</translation>
    </message>
    <message>
        <source>Открывается %1…</source>
        <translation>Opening %1…</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Открытие журнала</source>
        <translation>Opening a log</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл %1.</source>
        <translation>Could not read the file %1.</translation>
    </message>
    <message>
        <source>Файл %1 — не журнал показаний АЦП (строка %2).</source>
        <translation>The file %1 is not a log of ADC readings (line %2).</translation>
    </message>
    <message>
        <source>Файл %1 повреждён в строке %2: %3. Показаны строки до неё.</source>
        <translation>The file %1 is damaged at line %2: %3. The rows before it are shown.</translation>
    </message>
    <message>
        <source>В файле %1 нет показаний.</source>
        <translation>The file %1 holds no readings.</translation>
    </message>
    <message>
        <source>Заданная</source>
        <translation>Typed</translation>
    </message>
    <message>
        <source>от, В</source>
        <translation>from, V</translation>
    </message>
    <message>
        <source>до, В</source>
        <translation>to, V</translation>
    </message>
    <message>
        <source>X:</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>%1, В</source>
        <translation>%1, V</translation>
    </message>
    <message>
        <source>%1 В, %2 В</source>
        <translation>%1 V, %2 V</translation>
    </message>
</context>
<context>
    <name>kelvo::AdcRecording</name>
    <message>
        <source>Не удалось начать запись в файл %1: %2.</source>
        <translation>Could not start recording to %1: %2.</translation>
    </message>
    <message>
        <source>Запись в файл %1 остановлена: %2.</source>
        <translation>Recording to %1 stopped: %2.</translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation>no room left on the disk</translation>
    </message>
    <message>
        <source>файл удалён или переименован</source>
        <translation>the file was deleted or renamed</translation>
    </message>
    <message>
        <source>нет прав на запись</source>
        <translation>no permission to write</translation>
    </message>
    <message>
        <source>диск недоступен</source>
        <translation>the disk is not available</translation>
    </message>
</context>
</TS>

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
</context>
</TS>

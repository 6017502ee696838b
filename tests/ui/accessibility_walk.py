"""What a screen reader hears of kelvo-demo, read over AT-SPI the way one reads it.

Run by accessibility_test.sh under Debian's Python (python3-pyatspi), on a session bus with
the accessibility bus up and the program running against kelvo-sim. KELVO_PID is the program's
process id, KELVO_LANGUAGE its language (ru or en), KELVO_RECORDING the file it records to. The test opens the About window with its
button and the ADC chart with Ctrl+G, then walks the tree of all three windows.
"""

import os
import re
import subprocess
import time
import unittest

import pyatspi
from gi.repository import Atspi, GLib

# Generous: the program starts, finds the board and polls it once a second.
DEADLINE_SECONDS = 60

# The roles of what a user works: fields and memos, check boxes, lists, buttons.
CONTROL_ROLES = {
    pyatspi.ROLE_TEXT,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_PUSH_BUTTON,
}

# Per language: the names of controls, by a row name, each with its role.
NAMES = {
    "ru": {
        "status memo": (pyatspi.ROLE_TEXT, "Состояние связи"),
        "port list": (pyatspi.ROLE_COMBO_BOX, "Порт"),
        "search button": (pyatspi.ROLE_PUSH_BUTTON, "Поиск"),
        "LED1": (pyatspi.ROLE_CHECK_BOX, "LED1"),
        "ADC0 code": (pyatspi.ROLE_TEXT, "АЦП0, код"),
        "ADC5 volts": (pyatspi.ROLE_TEXT, "АЦП5, напряжение"),
        "reference list": (pyatspi.ROLE_COMBO_BOX, "Источник опорного напряжения VREF"),
        "reference field": (pyatspi.ROLE_TEXT, "Опорное напряжение VREF, вольты"),
        "PORTB bit 3": (pyatspi.ROLE_CHECK_BOX, "PORTB, бит 3"),
        "DDRC bit 0": (pyatspi.ROLE_CHECK_BOX, "DDRC, бит 0"),
        "PINE bit 7": (pyatspi.ROLE_CHECK_BOX, "PINE, бит 7"),
        "LCD memo": (pyatspi.ROLE_TEXT, "Текст ЖКИ"),
        "DAC mode": (pyatspi.ROLE_COMBO_BOX, "Режим работы ЦАП"),
        "DAC minimum code": (pyatspi.ROLE_TEXT, "Минимум ЦАП, код"),
        "DAC maximum volts": (pyatspi.ROLE_TEXT, "Максимум ЦАП, напряжение"),
        "period": (pyatspi.ROLE_TEXT, "Период обновления, мс"),
        "supply voltage": (pyatspi.ROLE_TEXT, "Напряжение питания платы, вольты"),
        "refresh button": (pyatspi.ROLE_PUSH_BUTTON, "Обновить"),
        "about button": (pyatspi.ROLE_PUSH_BUTTON, "О программе..."),
        "about window's button": (pyatspi.ROLE_PUSH_BUTTON, "OK"),
        "chart span": (pyatspi.ROLE_COMBO_BOX, "Интервал графика"),
        "chart scale": (pyatspi.ROLE_COMBO_BOX, "Шкала графика"),
        "chart pause": (pyatspi.ROLE_CHECK_BOX, "Пауза"),
        "chart ADC3 box": (pyatspi.ROLE_CHECK_BOX, "ADC3 на графике"),
        "chart CSV button": (pyatspi.ROLE_PUSH_BUTTON, "Сохранить CSV…"),
        "chart stop recording": (pyatspi.ROLE_PUSH_BUTTON, "Стоп"),
        "chart marker": (pyatspi.ROLE_PUSH_BUTTON, "Метка"),
        "chart open": (pyatspi.ROLE_PUSH_BUTTON, "Открыть…"),
        "chart X axis": (pyatspi.ROLE_COMBO_BOX, "Ось X графика"),
        "chart scale from": (pyatspi.ROLE_TEXT, "Шкала графика от, вольты"),
    },
    "en": {
        "status memo": (pyatspi.ROLE_TEXT, "Connection status"),
        "port list": (pyatspi.ROLE_COMBO_BOX, "Port"),
        "search button": (pyatspi.ROLE_PUSH_BUTTON, "Search"),
        "LED1": (pyatspi.ROLE_CHECK_BOX, "LED1"),
        "ADC0 code": (pyatspi.ROLE_TEXT, "ADC0, code"),
        "ADC5 volts": (pyatspi.ROLE_TEXT, "ADC5, volts"),
        "reference list": (pyatspi.ROLE_COMBO_BOX, "VREF source"),
        "reference field": (pyatspi.ROLE_TEXT, "VREF, volts"),
        "PORTB bit 3": (pyatspi.ROLE_CHECK_BOX, "PORTB, bit 3"),
        "DDRC bit 0": (pyatspi.ROLE_CHECK_BOX, "DDRC, bit 0"),
        "PINE bit 7": (pyatspi.ROLE_CHECK_BOX, "PINE, bit 7"),
        "LCD memo": (pyatspi.ROLE_TEXT, "LCD text"),
        "DAC mode": (pyatspi.ROLE_COMBO_BOX, "DAC mode"),
        "DAC minimum code": (pyatspi.ROLE_TEXT, "DAC minimum, code"),
        "DAC maximum volts": (pyatspi.ROLE_TEXT, "DAC maximum, volts"),
        "period": (pyatspi.ROLE_TEXT, "Refresh period, ms"),
        "supply voltage": (pyatspi.ROLE_TEXT, "Board supply voltage, volts"),
        "refresh button": (pyatspi.ROLE_PUSH_BUTTON, "Refresh"),
        "about button": (pyatspi.ROLE_PUSH_BUTTON, "About..."),
        "about window's button": (pyatspi.ROLE_PUSH_BUTTON, "OK"),
        "chart span": (pyatspi.ROLE_COMBO_BOX, "Chart span"),
        "chart scale": (pyatspi.ROLE_COMBO_BOX, "Chart scale"),
        "chart pause": (pyatspi.ROLE_CHECK_BOX, "Pause"),
        "chart ADC3 box": (pyatspi.ROLE_CHECK_BOX, "ADC3 on the chart"),
        "chart CSV button": (pyatspi.ROLE_PUSH_BUTTON, "Save CSV…"),
        "chart stop recording": (pyatspi.ROLE_PUSH_BUTTON, "Stop"),
        "chart marker": (pyatspi.ROLE_PUSH_BUTTON, "Marker"),
        "chart open": (pyatspi.ROLE_PUSH_BUTTON, "Open…"),
        "chart X axis": (pyatspi.ROLE_COMBO_BOX, "Chart X axis"),
        "chart scale from": (pyatspi.ROLE_TEXT, "Chart scale from, volts"),
    },
}

# Per language: how the main window's recording indicator begins; the program runs with
# "--record", and the file follows.
RECORDING = {
    "ru": "Идёт запись в файл ",
    "en": "Recording to ",
}

# Per language: the plot's name, and how its description begins once it has a reading.
PLOT = {
    "ru": ("Показания АЦП", "Последние показания: "),
    "en": ("ADC readings", "Latest readings: "),
}


def pump():
    """Lets libatspi take the events that keep its view of the program up to date."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe):
    """probe's first true result, asked again until the deadline."""
    deadline = time.monotonic() + DEADLINE_SECONDS
    while True:
        pump()
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f"no {what} within {DEADLINE_SECONDS} s")
        time.sleep(0.1)


def program(pid):
    for application in pyatspi.Registry.getDesktop(0):
        try:
            if application is not None and application.get_process_id() == pid:
                # Every question goes to the program, none to a cache that events update.
                application.set_cache_mask(Atspi.Cache.NONE)
                return application
        except GLib.GError:
            pass  # an application that has just gone
    return None


def spoken_name(accessible):
    """What a screen reader calls a control. On Linux Qt gives a list its current item as its
    name and its label through the labels that name it (labelled-by)."""
    if accessible.getRole() != pyatspi.ROLE_COMBO_BOX:
        return accessible.name
    labels = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
            continue
        for index in range(relation.getNTargets()):
            target = relation.getTarget(index)
            if target.getRole() == pyatspi.ROLE_LABEL:
                labels.append(target.name)
    return " ".join(labels)


def walk(root, path=""):
    """(role, spoken name, accessible, where) of everything under root; a list's items are its
    values, not parts of the window."""
    found = []
    for child in root:
        if child is None:
            continue
        role = child.getRole()
        where = f"{path}/{child.getRoleName()}[{child.name}]"
        found.append((role, spoken_name(child), child, where))
        if role != pyatspi.ROLE_COMBO_BOX:
            found.extend(walk(child, where))
    return found


def windows(application):
    """The program's windows on the screen: Qt lists no hidden window."""
    return [window for window in application if window is not None]


def find(walked, role, name):
    for found_role, found_name, accessible, _ in walked:
        if found_role == role and found_name == name:
            return accessible
    return None


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def press(accessible):
    actions = accessible.queryAction()
    for index in range(actions.nActions):
        if actions.getName(index) in ("Press", "Toggle"):
            actions.doAction(index)
            return
    raise AssertionError(f"{accessible.name} has no press action")


class ScreenReaderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.language = os.environ["KELVO_LANGUAGE"]
        cls.names = NAMES[cls.language]
        cls.app = wait_for("kelvo-demo on the accessibility bus",
                           lambda: program(int(os.environ["KELVO_PID"])))
        wait_for("main window", lambda: windows(cls.app))
        main_window = walk(cls.app)
        adc0 = find(main_window, *cls.names["ADC0 code"])
        wait_for("reading of the board", lambda: text_of(adc0))

        # The chart first: the About window, centred over the main window, covers the place
        # of the click that opens it.
        cls.open_chart(adc0.parent)
        wait_for("ADC chart", lambda: len(windows(cls.app)) == 2)
        press(find(main_window, *cls.names["about button"]))
        wait_for("About window", lambda: len(windows(cls.app)) == 3)

        cls.walked = walk(cls.app)
        cls.controls = [entry for entry in cls.walked if entry[0] in CONTROL_ROLES]
        cls.plot = next(accessible for _, name, accessible, _ in cls.walked
                        if name == PLOT[cls.language][0])

    @staticmethod
    def open_chart(adc_group):
        """Ctrl+G in the main window, as a keyboard user opens the chart. Keys reach a window
        only once it is active, so first a click on the ADC group's bottom edge, where no field
        lies."""
        x, y, width, height = adc_group.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height - 4),
                        "click", "1", "key", "ctrl+g"], check=True)

    def test_every_control_has_a_name_of_its_own(self):
        seen = {}
        for _, name, _, where in self.controls:
            with self.subTest(control=where):
                self.assertTrue(name.strip(), f"{where} has no name")
                self.assertNotIn(name, seen, f"{where} has the name of {seen.get(name)}")
                seen[name] = where
        # The main window alone has 96 register bits and 22 other controls.
        self.assertGreater(len(self.controls), 130)

    def test_names_say_which_control(self):
        for row, (role, name) in self.names.items():
            with self.subTest(row):
                self.assertIsNotNone(find(self.controls, role, name),
                                     f"no {role} named {name!r}")

    def test_fields_read_out_their_values(self):
        code = find(self.controls, *self.names["ADC0 code"])
        self.assertRegex(text_of(code), r"^0x[0-9A-F]{3,4}$")
        volts = find(self.controls, *self.names["ADC5 volts"])
        self.assertRegex(text_of(volts), r"^-?\d+[,.]\d\d V$")
        status = find(self.controls, *self.names["status memo"])
        self.assertTrue(text_of(status).strip())

    def test_check_box_reads_out_its_state(self):
        led = find(self.controls, *self.names["LED1"])
        checked = led.getState().contains(pyatspi.STATE_CHECKED)
        press(led)
        wait_for("LED1's new state",
                 lambda: led.getState().contains(pyatspi.STATE_CHECKED) != checked)

    def test_recording_indicator_names_the_file(self):
        indicator = RECORDING[self.language] + os.environ["KELVO_RECORDING"]
        names = [name for role, name, _, _ in self.walked if role == pyatspi.ROLE_LABEL
                 and name.startswith(RECORDING[self.language])]
        self.assertIn(indicator, names)

    def test_chart_reads_out_its_last_readings(self):
        _, beginning = PLOT[self.language]
        description = wait_for("reading on the chart",
                               lambda: self.plot.description.startswith(beginning)
                               and self.plot.description)
        channels = re.findall(r"ADC(\d) -?\d+[,.]\d\d V", description)
        self.assertEqual(channels, [str(channel) for channel in range(8)], description)


if __name__ == "__main__":
    unittest.main(verbosity=2)

"""The twelve PORT, DDR and PIN registers, named as kelvo-cli names them."""

from __future__ import annotations

import dataclasses
from collections.abc import Mapping

from .errors import BadArgument

NAMES = (
    "PORTB", "PORTC", "PORTD", "PORTE",
    "DDRB", "DDRC", "DDRD", "DDRE",
    "PINB", "PINC", "PIND", "PINE",
)


@dataclasses.dataclass
class Registers:
    """PORT, DDR and PIN of ports B to E, each an int 0..255.

    ``registers.as_dict()`` gives them by name in the board's order, PORTB..PORTE, DDRB..DDRE,
    PINB..PINE; ``Registers.from_dict()`` makes them from such a mapping (any letter case).
    PIN follows the pins: the board ignores a written PIN byte."""

    PORTB: int = 0
    PORTC: int = 0
    PORTD: int = 0
    PORTE: int = 0
    DDRB: int = 0
    DDRC: int = 0
    DDRD: int = 0
    DDRE: int = 0
    PINB: int = 0
    PINC: int = 0
    PIND: int = 0
    PINE: int = 0

    def as_dict(self) -> dict[str, int]:
        """The registers by name, in the board's order."""
        return dataclasses.asdict(self)

    def updated(self, changes: Mapping[str, int]) -> Registers:
        """A copy with the named registers changed; an unknown name is a BadArgument."""
        values = self.as_dict()
        for name, value in changes.items():
            key = name.upper()
            if key not in values:
                raise BadArgument(
                    f'"{name}" is no register; the registers are {", ".join(NAMES)}'
                )
            values[key] = value
        return Registers(**values)

    @classmethod
    def from_dict(cls, values: Mapping[str, int]) -> Registers:
        """The registers from a mapping by name; those it does not name are 0."""
        return cls().updated(values)

    def values(self) -> list[int]:
        """The twelve values in the board's order, each checked to be a byte."""
        result = []
        for name, value in self.as_dict().items():
            if not isinstance(value, int) or not 0 <= value <= 255:
                raise BadArgument(f"{name} must be a byte, 0 .. 255, not {value!r}")
            result.append(value)
        return result

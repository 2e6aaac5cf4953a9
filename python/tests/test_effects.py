# SPDX-License-Identifier: MIT
"""The effect records against the C interface's descriptions."""
import pytest

import c_api
import orvanta


def test_effects_are_the_librarys():
    effects = orvanta.effects()
    assert [effect.number for effect in effects] == list(range(1, c_api.library.orvanta_effect_count() + 1))
    for effect in effects:
        info = c_api.describe(effect.number)
        assert (effect.name, effect.slug, effect.family, effect.bits_per_pixel, effect.luma) == (
            info.name.decode(), info.slug.decode(), info.family.decode(), info.bits_per_pixel, bool(info.luma))
    assert len({effect.slug for effect in effects}) == len(effects)


@pytest.mark.parametrize("name", [119, "fade", "119"])
def test_one_effect_by_number_or_slug(name):
    fade = orvanta.effect(name)
    assert (fade.number, fade.name, fade.slug, fade.family, fade.luma) == (119, "Fade", "fade", "Pixel effects", False)
    assert orvanta.effect("dissolve").luma
    assert fade == orvanta.effects()[118] and orvanta.effect(fade) == fade
    assert len({fade, orvanta.effect(119)}) == 1

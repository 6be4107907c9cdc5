"""The tutorial's pieces of the interface root's HUD (scripts/make-interface-content calls these).

Each function takes the generator's `Ui` object and returns one object entry. The tutorial's own
hints live in the "Tutorial" scene (scripts/make-level-content); only what the HUD's text
registry names is here."""

import interface_art as art


def skip_tutorial_button(ui, info_id):
    """"SkipTutorialButton": hidden on every load, shown by the tutorial while it runs; a click
    asks the HUD's text registry (component id `info_id`) to skip the tutorial."""
    button = ui.push_button("SkipTutorialButton", ui.rect((1, 1), (-110, -112), (180, 56)),
                            "SKIP", calls=[ui.call(info_id, "SkipTutorial")])
    button["active"] = False
    button.setdefault("id", ui.id())
    return button

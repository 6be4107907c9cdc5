"""The interface root's sub-trees for the wave and the loot-and-evacuation modes: the HUD's wave
panel, the search form and the success and failure panels. scripts/make-interface-content calls
mode_parts(ui) and places what it returns under the root.

Every function takes the generator's `Ui` builder (see the header of make-interface-content).
The wave manager finds the panel and its texts by their object names, so those names are fixed:
"horde_wave_panel", "wave_number_text", "wave_timer_text", "end_wave_text", "enemy_counter_text".
"""

import interface_art as art

CENTRE = (0.5, 0.5)


def wave_panel(ui):
    """The wave panel: the wave number, the countdown, the wave-end notice and the live enemy
    count; hidden until a wave manager shows it."""
    panel = ui.obj("Panel", ui.rect((0.5, 1), (0, -96), (420, 110), pivot=(0.5, 1)),
                   [ui.image("PanelWide")], [
        ui.label("Title", ui.rect((0, 1), (24, -28), (110, 30), pivot=(0, 0.5)), "WAVE",
                 size=art.TEXT_BODY, color=art.EDGE, bold=True, align="MiddleLeft"),
        ui.label("wave_number_text", ui.rect((0, 1), (130, -28), (80, 40), pivot=(0, 0.5)), "1",
                 size=art.TEXT_LARGE, bold=True, align="MiddleLeft"),
        ui.label("wave_timer_text", ui.rect((1, 1), (-30, -28), (80, 40), pivot=(1, 0.5)), "",
                 size=art.TEXT_LARGE, color=art.EDGE, bold=True, align="MiddleRight"),
        ui.picture("EnemyIcon", ui.rect((0, 0), (40, 34), (30, 30)), "IconEnemy"),
        ui.label("enemy_counter_text", ui.rect((0, 0), (64, 34), (80, 36), pivot=(0, 0.5)), "0",
                 size=art.TEXT_BODY, bold=True, align="MiddleLeft"),
        ui.label("end_wave_text", ui.rect((1, 0), (-24, 34), (240, 36), pivot=(1, 0.5)), "",
                 size=art.TEXT_BODY, color=art.GOLD, bold=True, align="MiddleRight"),
    ])
    return ui.canvas("horde_wave_panel", 12, [panel], active=False)


def form_panel(ui, title, body):
    """A centred panel over a dimmed screen."""
    return [
        ui.picture("Shade", ui.fill(), None, color=art.SHADE, raycast=True),
        ui.obj("Panel", ui.rect(CENTRE, size=(620, 420)), [ui.image("Panel", raycast=True)], [
            ui.label("Title", ui.rect((0.5, 1), (0, -46), (560, 60)), title,
                     size=art.TEXT_LARGE, color=art.EDGE, bold=True),
        ] + body),
    ]


def search_form(ui):
    """UIManager.SerchForm: the prompt, the search button, the progress bar and the item found."""
    form = ui.id()
    result_text, item_image = ui.id(), ui.id()
    prompt, result, progress, button, bar_image = ui.id(), ui.id(), ui.id(), ui.id(), ui.id()
    body = [
        ui.obj("HaveUsedtext", ui.rect(CENTRE, (0, 40), (540, 60)),
               [ui.text("Something may be hidden here.", art.TEXT_BODY)], oid=prompt),
        ui.push_button("btnSerch", ui.rect(CENTRE, (0, -110), (240, 72)), "SEARCH",
                       [ui.call(form, "OnClickMoJin")], oid=button),
        ui.obj("serchProgress", ui.rect(CENTRE, (0, -40), (460, 28)), [
            ui.component("GoodLoading", {"c_loadingImg": ui.ref(bar_image)})], [
            ui.picture("Back", ui.fill(), "BarBack"),
            ui.obj("Fill", ui.fill(), [ui.image("BarFill", art.GOLD, fill=("Horizontal", 0),
                                                cid=bar_image)]),
        ], active=False, oid=progress),
        ui.obj("Image_Item", ui.rect(CENTRE, (0, 60), (96, 96)),
               [ui.image("IconCube", aspect=True, cid=item_image)], active=False),
        ui.obj("Serched", ui.rect(CENTRE, (0, -110), (560, 60)),
               [ui.text("", art.TEXT_BODY, art.GOLD, bold=True, cid=result_text)],
               active=False, oid=result),
        ui.push_button("Close", ui.rect((1, 1), (-40, -40), (56, 56)), "X",
                       [ui.call(form, "SetActive", False)], sprite="ButtonDark",
                       caption_color=art.WHITE),
    ]
    components = ui.canvas("SerchForm", 30, [], active=False)["components"] + [
        ui.component("SerchFormSrc", {
            "BoxItems": {"asset": "LootBoxItems", "type": "Item_Box"},
            "NestItems": {"asset": "LootNestItems", "type": "Item_Box"},
            "ResultText": ui.ref(result_text),
            "HaveUsedtext": ui.ref(prompt),
            "Serched": ui.ref(result),
            "Image_Item": ui.ref(item_image),
            "serchProgress": ui.ref(progress),
            "btnSerch": ui.ref(button),
        })]
    return ui.obj("SerchForm", None, components, form_panel(ui, "LOOT SPOT", body), active=False,
                  oid=form)


def end_form(ui, name, kind, title, text, buttons):
    form = ui.id()
    row = []
    for i, (caption, operation, arg) in enumerate(buttons):
        x = (i - (len(buttons) - 1) / 2) * 190
        row.append(ui.push_button(caption.title().replace(" ", ""), ui.rect(CENTRE, (x, -120),
                                                                            (176, 68)),
                                  caption, [ui.call(form, operation, arg)]))
    body = [ui.label("Text", ui.rect(CENTRE, (0, 20), (560, 120)), text, size=art.TEXT_BODY)] + row
    components = ui.canvas(name, 40, [], active=False)["components"] + [ui.component(kind)]
    return ui.obj(name, None, components, form_panel(ui, title, body), active=False, oid=form)


def success_form(ui):
    return end_form(ui, "SuccessForm", "SuccessForm", "EVACUATED",
                    "You reached the evacuation point with your loot.", [
                        ("RESTART", "OnClickRestart", None),
                        ("MENU", "OnClickReturnToMenu", None),
                        ("+1000 CUBES", "OnClickVideoBtn", None)])


def failed_form(ui):
    return end_form(ui, "FailedForm", "FailedForm", "MISSION FAILED",
                    "You did not make it out.", [
                        ("RESTART", "OnClickRestart", None),
                        ("MENU", "OnClickReturnToMenu", None),
                        ("WEAPONS", "OnClickGoBlack", None)])


def mode_parts(ui):
    """The entries to place under the root and the UIManager fields that refer to them."""
    search, success, failed = search_form(ui), success_form(ui), failed_form(ui)
    fields = {"SerchForm": {"id": search["id"]}, "SuccessForm": {"id": success["id"]},
              "FailedForm": {"id": failed["id"]}}
    return [wave_panel(ui), search, success, failed], fields

"""The menu side of the interface root, which scripts/make-interface-content places: the menu
canvas (the main menu's panel with its settings popup and the leaderboard screen), the
mode-select popup and the pre-level difficulty popup. Each builder takes the generator's `Ui` and returns one object entry named as
the generator expects; `root_fields(ui)` gives the further UIManager fields the menu side fills
(the two sensitivity sliders of the settings). The power-up canvas is the start power-up offer
of scripts/interface_level.py, which closes the whole canvas when it closes (an open power-up
canvas holds the level select's platforms). The rate-us screen and the developer-message panel are the
online-service screens of scripts/interface_services.py.

The texts carry XLocalize keys; KEYS holds their English, and scripts/make-menu-content writes
the tables of every language from it. The pictures are menu_art's (make-menu-content draws them).
"""

import interface_level
import interface_services
import menu_art as art

UI_LAYER = 5
WHITE = [1, 1, 1, 1]
INK = [0.93, 0.95, 0.97, 1]
MUTED = [0.66, 0.72, 0.78, 1]
PANEL = [0.07, 0.09, 0.12, 0.92]
DIM = [0, 0, 0, 0.55]
ORANGE = [0.95, 0.52, 0.12, 1]
STEEL = [0.2, 0.26, 0.33, 1]
GREEN = [0.24, 0.62, 0.36, 1]
RED = [0.7, 0.24, 0.2, 1]

# The English texts of every key, filled as the builders run.
KEYS = {}


# ---------------------------------------------------------------- helpers over the Ui


def named(ui, name):
    """An id kept under a name on this Ui, for references between the menu-side sub-trees
    (built in any order)."""
    ids = ui.__dict__.setdefault("_menu_ids", {})
    if name not in ids:
        ids[name] = ui.id()
    return ids[name]


def ref(oid):
    return {"id": oid}


def rect(ui, x=0, y=0, w=100, h=40, anchor=(0.5, 0.5), pivot=None, cid=None):
    """A box of w x h whose pivot sits at (x, y) from its anchor."""
    return ui.rect(anchor, (x, y), (w, h), pivot, cid)


def inset(ui, left, bottom, right, top, cid=None):
    """A box that fills its parent less those margins."""
    return ui.rect(((0, 0), (1, 1)), ((left - right) / 2, (bottom - top) / 2),
                   (-(left + right), -(bottom + top)), cid=cid)


def node(ui, name, box, components=(), children=(), active=True, oid=None):
    entry = ui.obj(name, box, components, [c for c in children if c is not None], active, oid)
    entry["layer"] = UI_LAYER
    return entry


def image(ui, color=WHITE, picture=None, raycast=True, cid=None, aspect=False):
    entry = ui.image(None, color, raycast=raycast, aspect=aspect, cid=cid)
    if picture:
        entry["fields"]["sprite"] = art.sprite(picture)
    return entry


def text(ui, value, size=22, color=INK, align="MiddleCenter", bold=False, cid=None, wrap=True):
    entry = ui.text(value, size, color, align, bold, cid)
    if wrap:
        entry["fields"].pop("horizontalOverflow", None)
    return entry


def label(ui, name, key, value, box, size=22, color=INK, align="MiddleCenter", bold=False,
          cid=None, oid=None):
    """A text from the localisation table: `value` is what the English table holds under
    `key`, and what shows before any table is loaded."""
    KEYS.setdefault(key, value)
    return node(ui, name, box, [text(ui, value, size, color, align, bold, cid),
                                ui.component("XLocalize", {"Key": key})], oid=oid)


def outline(ui, color=(0, 0, 0, 0.5), distance=(2, -2)):
    return ui.component("Outline", {"effectColor": list(color), "effectDistance": list(distance)})


def set_active(ui, oid, on):
    return ui.call(oid, "SetActive", bool(on))


def button(ui, name, box, key, value, color=STEEL, calls=(), size=24, extra=(), oid=None,
           children=(), picture=None):
    """A pressable panel with a localised caption; `calls` are its onClick calls."""
    graphic = ui.id()
    press = ui.button(calls)
    press["fields"]["targetGraphic"] = ref(graphic)
    components = [image(ui, color, picture, cid=graphic), outline(ui), press] + list(extra)
    caption = label(ui, "Label", key, value, inset(ui, 8, 4, 8, 4), size, bold=True)
    return node(ui, name, box, components, [caption] + list(children), oid=oid)


def slider(ui, name, box, low, high, value, calls=(), slider_id=None):
    fill, handle, knob = ui.id(), ui.id(), ui.id()
    return node(ui, name, box, [ui.component("Slider", {
        "minValue": low, "maxValue": high, "wholeNumbers": True, "value": value,
        "fillRect": ref(fill), "handleRect": ref(handle), "targetGraphic": ref(knob),
        "onValueChanged": list(calls)}, slider_id)], [
        node(ui, "Background", ui.rect(((0, 0.3), (1, 0.7)), size=(0, 0)),
             [image(ui, [0.16, 0.19, 0.23, 1])]),
        node(ui, "Fill Area", ui.rect(((0, 0.3), (1, 0.7)), (-5, 0), (-20, 0)), [], [
            node(ui, "Fill", ui.rect((0.5, 0.5), size=(10, 0), cid=fill), [image(ui, ORANGE)])]),
        node(ui, "Handle Slide Area", inset(ui, 10, 0, 10, 0), [], [
            node(ui, "Handle", ui.rect((0.5, 0.5), size=(22, 0), cid=handle),
                 [image(ui, WHITE, cid=knob)])]),
    ])


def popup_canvas(ui, name, size, title_key, title, children, components=(), order=40, oid=None):
    """A popup on a canvas of its own: a dimmed screen that swallows clicks, and a panel with a
    title. Hidden until opened."""
    w, h = size
    panel = node(ui, "Panel", rect(ui, 0, 0, w, h), [image(ui, PANEL),
                                                     outline(ui, (1, 1, 1, 0.12), (1, -1))],
                 [label(ui, "Title", title_key, title, rect(ui, 0, -34, w - 40, 52, (0.5, 1)),
                        34, bold=True)] + list(children))
    entry = ui.canvas(name, order, [node(ui, "Dim", ui.fill(), [image(ui, DIM)]), panel],
                      active=False, oid=oid, components=components)
    entry["layer"] = UI_LAYER
    return entry


# ---------------------------------------------------------------- the menu canvas


def menu_canvas(ui):
    """The main menu: title, the column of buttons with UIMenu on it, the cube balance, and the
    settings popup. Hidden until "Menu" loads: the root shows it there."""
    menu = named(ui, "UIMenu")
    play, tutorial, weapons = ui.id(), ui.id(), ui.id()
    cubes_text = ui.id()
    column = [
        # Play starts a fresh choice (no arrival zoom), so the level select's keys are reset
        # here; the mode select shown on the return from a level keeps the result screen's zoom.
        button(ui, "Play", rect(ui, 0, 150, 340, 78), "Menu.Play", "Play", ORANGE, size=34,
               calls=[ui.call(menu, "CreatePrefsForLevelSelect")],
               extra=[ui.component("UIButton", cid=play)]),
        button(ui, "Tutorial", rect(ui, 0, 55, 340, 62), "Menu.Tutorial", "Tutorial",
               extra=[ui.component("UIButton", cid=tutorial)]),
        button(ui, "Weapons", rect(ui, 0, -20, 340, 62), "Menu.Weapons", "Weapons",
               extra=[ui.component("UIButton", cid=weapons)]),
        button(ui, "Settings", rect(ui, 0, -95, 340, 62), "Menu.Settings", "Settings", calls=[
            set_active(ui, named(ui, "SettingsPopup"), True),
            ui.call(ui.ROOT_COMPONENT, "InitSensitivity")]),
        button(ui, "Credits", rect(ui, 0, -170, 340, 62), "Menu.Credits", "Credits", calls=[
            set_active(ui, named(ui, "MenuCanvas"), False),
            ui.call(menu, "CreditButton")]),
    ]
    panel = node(ui, "MenuPanel", rect(ui, 250, -30, 400, 520, (0, 0.5)), [
        ui.component("UIMenu", {
            "playButton": ref(play), "tutorialButton": ref(tutorial),
            "weaponButton": ref(weapons), "selectModePopup": ref(named(ui, "ModeSelectPopup")),
            "rewardedCubes": 50, "UICurrency": ref(cubes_text)}, menu)], column)
    side = node(ui, "Side", ui.rect(((0, 0), (0, 1)), size=(500, 0), pivot=(0, 0.5)),
                [image(ui, [0.03, 0.05, 0.08, 0.72], raycast=False)])
    title = node(ui, "Title", rect(ui, 250, -95, 460, 120, (0, 1)), [], [
        node(ui, "Logo", rect(ui, -170, 0, 96, 96), [image(ui, WHITE, art.LOGO, raycast=False)]),
        node(ui, "Name", rect(ui, 50, 14, 330, 70),
             [text(ui, "TESSERA", 58, WHITE, "MiddleLeft", True, wrap=False)]),
        label(ui, "Tagline", "Menu.Tagline", "Blocky front-line shooter",
              rect(ui, 50, -34, 330, 30), 20, MUTED, "MiddleLeft"),
    ])
    balance = node(ui, "Cubes", rect(ui, -120, -50, 200, 56, (1, 1)),
                   [image(ui, [0, 0, 0, 0.55]), outline(ui)], [
        node(ui, "Icon", rect(ui, -62, 0, 40, 40), [image(ui, WHITE, art.CUBE, raycast=False)]),
        node(ui, "Count", rect(ui, 24, 0, 120, 44),
             [text(ui, "0", 30, WHITE, "MiddleLeft", True, cid=cubes_text)]),
    ])
    hint = label(ui, "Hint", "Menu.Hint", "Esc: back", rect(ui, -120, 30, 220, 30, (1, 0)), 18,
                 MUTED, "MiddleRight")
    boards = interface_services.leaderboards_screen(ui)
    screen = next(c["id"] for c in boards["components"] if c["type"] == "AllLeaderboardsManager")
    leaderboards = button(ui, "Leaderboards", rect(ui, -120, -120, 200, 56, (1, 1)),
                          "Menu.Leaderboards", "Leaderboards", calls=[
                              ui.call(screen, "OpenAllLeaderboard"),
                              ui.call(screen, "AnalyticsForLeaderboard")])
    entry = ui.canvas("MenuCanvas", 15, [side, title, panel, balance, leaderboards, hint,
                                         settings_popup(ui), boards],
                      active=False, oid=named(ui, "MenuCanvas"))
    entry["layer"] = UI_LAYER
    return entry


def settings_popup(ui):
    """The settings: look and move sensitivity, the frame-rate overlay switch, the language."""
    manager = ui.id()
    left, right = ui.id(), ui.id()
    caption = ui.id()
    chooser = ui.id()

    def sensitivity(name, key, english, y, slider_id, operation):
        percent = ui.id()
        return node(ui, name + "Row", rect(ui, 0, y, 560, 56), [], [
            label(ui, "Name", key, english, rect(ui, -180, 0, 200, 40), 22, align="MiddleLeft"),
            slider(ui, name, rect(ui, 60, 0, 260, 28), 1, 20, 10,
                   [ui.call(ui.ROOT_COMPONENT, operation)], slider_id),
            node(ui, "Percent", rect(ui, 235, 0, 90, 40), [
                text(ui, "100%", 22, MUTED, "MiddleRight", cid=percent),
                ui.component("SensitivityPercentage", {"m_Text": ref(percent),
                                                       "m_Slider": ref(slider_id)})]),
        ])

    # Two halves: "on" lit while the overlay shows, "off" lit while it does not.
    toggle = node(ui, "FpsRow", rect(ui, 0, -20, 560, 56), [], [
        label(ui, "Name", "Settings.Fps", "Frame rate", rect(ui, -180, 0, 200, 40), 22,
              align="MiddleLeft"),
        node(ui, "Switch", rect(ui, 110, 0, 200, 44), [ui.button([ui.call(manager, "ToggleFPS")])], [
            node(ui, "On", rect(ui, -50, 0, 98, 44), [image(ui, WHITE, art.SEGMENT_DIM, cid=left)], [
                label(ui, "Label", "Settings.On", "On", inset(ui, 2, 2, 2, 2), 20, bold=True)]),
            node(ui, "Off", rect(ui, 50, 0, 98, 44), [image(ui, WHITE, art.SEGMENT_LIT, cid=right)], [
                label(ui, "Label", "Settings.Off", "Off", inset(ui, 2, 2, 2, 2), 20, bold=True)]),
        ]),
    ])
    language = node(ui, "LanguageRow", rect(ui, 0, -90, 560, 56), [], [
        label(ui, "Name", "Settings.Language", "Language", rect(ui, -180, 0, 200, 40), 22,
              align="MiddleLeft"),
        node(ui, "Language", rect(ui, 110, 0, 240, 44), [
            image(ui, STEEL),
            ui.component("Dropdown", {
                "captionText": ref(caption), "listColor": [0.12, 0.15, 0.19, 1],
                "itemTextColor": INK, "itemHeight": 40,
                "onValueChanged": [ui.call(chooser, "OnValueChange"),
                                   ui.call(chooser, "SendAnalytics")]}),
            ui.component("LanguageDropDown", cid=chooser)], [
            node(ui, "Label", inset(ui, 12, 0, 12, 0),
                 [text(ui, "", 22, INK, "MiddleLeft", cid=caption)])]),
    ])
    # Rate us: the popup shows although it was answered before (Prompted), and the paused menu
    # stays paused when the settings close under it.
    rate_us = named(ui, "RateUsManager")
    buttons = node(ui, "Buttons", rect(ui, 0, -175, 560, 60), [], [
        button(ui, "Defaults", rect(ui, -190, 0, 170, 56), "Settings.Defaults", "Defaults",
               calls=[ui.call(ui.ROOT_COMPONENT, "RestoreDefaults")]),
        button(ui, "RateUs", rect(ui, 0, 0, 170, 56), "Settings.RateUs", "Rate us",
               calls=[ui.call(manager, "RateUsClicked"), ui.call(rate_us, "Prompted"),
                      set_active(ui, named(ui, "RateUsScreen"), True)]),
        button(ui, "Close", rect(ui, 190, 0, 170, 56), "Common.Close", "Close", GREEN,
               calls=[ui.call(manager, "CloseButtonClicked")]),
    ])
    return popup_canvas(ui, "SettingsPopup", (640, 480), "Settings.Title", "Settings", [
        sensitivity("CameraSlider", "Settings.Look", "Look speed", 120,
                    named(ui, "CameraSlider"), "CameraChange"),
        sensitivity("MovementSlider", "Settings.Move", "Move speed", 50,
                    named(ui, "MovementSlider"), "MovementChange"),
        toggle, language, buttons,
    ], [ui.component("SettingsManager", {"toggleButton": {
        "left": ref(left), "right": ref(right),
        "onSprite": art.sprite(art.SEGMENT_LIT), "offSprite": art.sprite(art.SEGMENT_DIM)}},
        manager)], order=30, oid=named(ui, "SettingsPopup"))


def root_fields(ui):
    """The UIManager fields that refer into the menu side beyond the named sub-trees."""
    return {"m_MovementSlider": ref(named(ui, "MovementSlider")),
            "m_CameraSlider": ref(named(ui, "CameraSlider"))}


# ---------------------------------------------------------------- the mode-select popup


# The mode buttons: the button name SelectModeController knows, the key and English caption.
MODES = [
    ("level3", "Mode.Assault", "Assault"),
    ("level5", "Mode.Linear", "Linear mission"),
    ("level4", "Mode.Horde", "Horde in the woods"),
    ("level2", "Mode.Sniper", "Sniper defence"),
    ("level1", "Mode.Convoy", "Convoy defence"),
    ("level6", "Mode.Linear2", "Linear mission 2"),
]


def mode_select_popup(ui):
    """The mode select: the campaign (the level select), the story (the comic, then level 1),
    and the five modes. It waits for the player's choice; the in-level HUD it shows with a mode
    is the root's gameplay canvas."""
    controller = ui.id()
    popup = named(ui, "ModeSelectPopup")
    menu = named(ui, "UIMenu")
    to_levels, to_story = ui.id(), ui.id()
    campaign = button(ui, "Campaign", rect(ui, -150, 90, 280, 110), "Mode.Campaign", "Campaign",
                      ORANGE, size=30, calls=[
                          set_active(ui, popup, False),
                          ui.call(to_levels, "OnClick")],
                      extra=[ui.component("LoadScene", {"LevelToLoad": "LevelSelect"},
                                          to_levels)])
    story = button(ui, "Story", rect(ui, 150, 90, 280, 110), "Mode.Story", "Story", GREEN,
                   size=30, calls=[set_active(ui, popup, False),
                                   set_active(ui, named(ui, "MenuCanvas"), False),
                                   ui.call(to_story, "OnClick")],
                   extra=[ui.component("LoadScene", {"LevelToLoad": "Comic"}, to_story)])
    modes = []
    for i, (name, key, english) in enumerate(MODES):
        x = -195 + (i % 3) * 195
        y = -40 - (i // 3) * 70
        modes.append(button(ui, name, rect(ui, x, y, 180, 58), key, english, size=20,
                            calls=[ui.call(controller, "OnButtonclick", name)]))
    back = button(ui, "Back", rect(ui, 0, -230, 220, 54), "Common.Back", "Back", RED,
                  calls=[ui.call(menu, "CloseSelectModePopup")])
    return popup_canvas(ui, "ModeSelectPopup", (700, 560), "Mode.Title", "Choose a mode",
                        [campaign, story] + modes + [back], [
                            ui.component("SelectModeController", {
                                "selectOnEnable": "", "menuUI": ref(named(ui, "MenuCanvas")),
                                "uIManager": ref(ui.ROOT_COMPONENT)}, controller)], oid=popup)


# ---------------------------------------------------------------- the difficulty popup


DIFFICULTIES = [("Easy", "Difficulty.Easy", "Easy"), ("Medium", "Difficulty.Medium", "Medium"),
                ("Hard", "Difficulty.Hard", "Hard")]


def difficulty_popup(ui):
    """The pre-level popup of a level scene: the next level, its reward and a difficulty."""
    popup = ui.id()
    title, objective, reward, weapon = ui.id(), ui.id(), ui.id(), ui.id()
    play, close = ui.id(), ui.id()
    group = ui.id()
    toggles, buttons = [], []
    for i, (name, key, english) in enumerate(DIFFICULTIES):
        picture, toggle, me = ui.id(), ui.id(), ui.id()
        buttons.append(ref(me))
        toggles.append(node(ui, name, rect(ui, -170 + i * 170, 0, 150, 60), [
            image(ui, WHITE, art.DIFFICULTY_OFF, cid=picture),
            ui.component("Toggle", {"isOn": i == 1, "group": ref(group),
                                    "onValueChanged": [ui.call(me, "ToggleValueChange")]},
                         toggle),
            ui.component("UIDifficultyButton", {
                "image": ref(picture), "toggle": ref(toggle),
                "selected": art.sprite(art.DIFFICULTY_ON),
                "unselected": art.sprite(art.DIFFICULTY_OFF)}, me)],
            [label(ui, "Label", key, english, inset(ui, 4, 4, 4, 4), 24, bold=True)]))

    def touch_button(name, box, key, english, color, cid):
        return node(ui, name, box, [image(ui, color), outline(ui), ui.component("UIButton", cid=cid)],
                    [label(ui, "Label", key, english, inset(ui, 4, 4, 4, 4), 28, bold=True)])

    w, h = 640, 400
    panel = node(ui, "Panel", rect(ui, 0, 0, w, h), [image(ui, PANEL),
                                                     outline(ui, (1, 1, 1, 0.12), (1, -1))], [
        node(ui, "Title", rect(ui, 0, -34, w - 40, 52, (0.5, 1)),
             [text(ui, "", 34, WHITE, bold=True, cid=title)]),
        node(ui, "Objective", rect(ui, -80, 130, 440, 40),
             [text(ui, "", 24, INK, "MiddleLeft", cid=objective)]),
        node(ui, "Reward", rect(ui, -80, 75, 440, 64),
             [text(ui, "", 20, MUTED, "MiddleLeft", cid=reward)]),
        node(ui, "Weapon", rect(ui, 215, 100, 150, 100),
             [image(ui, WHITE, art.locked(art.REWARD_WEAPONS[0]), cid=weapon, aspect=True)]),
        node(ui, "Difficulty", rect(ui, 0, -20, 520, 70),
             [ui.component("ToggleGroup", {"allowSwitchOff": False}, group)], toggles),
        touch_button("Play", rect(ui, 120, -120, 220, 60), "Difficulty.Play", "Play", ORANGE,
                     play),
        touch_button("Close", rect(ui, -120, -120, 220, 60), "Common.Menu", "Menu", RED, close),
    ])
    rewards = [{"id": weapon_id, "sprUnlock": art.sprite(weapon_id),
                "sprLock": art.sprite(art.locked(weapon_id))} for weapon_id in art.REWARD_WEAPONS]
    entry = ui.canvas("DifficultyPopup", 40, [node(ui, "Dim", ui.fill(), [image(ui, DIM)]), panel],
                      active=False, components=[ui.component("UIDifficultySelection", {
                          "title": ref(title), "content1": ref(objective),
                          "content2": ref(reward), "imageWeapon": ref(weapon),
                          "playButton": ref(play), "closeButton": ref(close),
                          "difficultyButton": buttons,
                          "weaponReward": {"settings": {"asset": "PlayerWeaponSettings",
                                                        "type": "PlayerWeaponSettings"},
                                           "element": rewards}}, popup)])
    entry["layer"] = UI_LAYER
    return entry


def power_up_canvas(ui):
    return interface_level.power_up_canvas(ui)


# ---------------------------------------------------------------- the online-service screens


def rate_us_screen(ui):
    """The rate-us popup (RateUsManager), over the level's HUD after a level; the settings'
    rate-us button opens it too."""
    return interface_services.rate_us_screen(ui, named(ui, "RateUsScreen"),
                                             named(ui, "RateUsManager"))


def dev_message_panel(ui):
    """The developer message's panel (DevMessagePanel), shown over the menu."""
    return interface_services.dev_message_panel(ui)

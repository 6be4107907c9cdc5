"""The menu side of the interface root: the menu canvas (the main menu's panel with its settings
popup), the mode-select popup and the pre-level difficulty popup, and the small builder helpers
they are written with.

Every builder takes a `Ui`, which hands out the ids of one file and keeps the ids of named
objects, so that a sub-tree can refer to an object another one builds ("MenuCanvas",
"GamePlayCanvas", the root's "UIManager" component) before or after it is written:
`ui.ref("ModeSelectPopup")` is the reference, `ui.id("ModeSelectPopup")` the id the popup's own
entry carries. Each builder returns one object entry; the generator of the interface root
places it and points the root's fields at `ui.ref(name)` of the names in ROOT_FIELDS.

The texts carry XLocalize keys (KEYS below); make-menu-content writes the tables."""

# The root's fields that the menu side fills, with the named object or component they refer to.
ROOT_FIELDS = {
    "m_MenuCanvas": "MenuCanvas",
    "modeSelectPopup": "ModeSelectPopup",
    "difficultySelection": "DifficultyPopup/UIDifficultySelection",
    "m_MovementSlider": "MovementSlider/Slider",
    "m_CameraSlider": "CameraSlider/Slider",
}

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


class Ui:
    """Ids of one file: fresh ones, and ones kept under a name for references across sub-trees."""

    def __init__(self, first=1):
        self.next = first
        self.named = {}

    def id(self, name=None):
        if name is not None:
            if name not in self.named:
                self.named[name] = self.fresh()
            return self.named[name]
        return self.fresh()

    def fresh(self):
        self.next += 1
        return self.next - 1

    def ref(self, name):
        return {"id": self.id(name)}


def sprite(path):
    return {"asset": path, "type": "Sprite"}


def comp(kind, fields=None, cid=None, enabled=None):
    entry = {"type": kind}
    if cid is not None:
        entry["id"] = cid
    if enabled is not None:
        entry["enabled"] = enabled
    if fields:
        entry["fields"] = fields
    return entry


def rect(x=0, y=0, w=100, h=40, anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=None):
    """A rect transform: a box of w x h at (x, y) from its anchor, or, with stretch = (left,
    bottom, right, top) insets, a box that fills its parent less those margins."""
    if stretch is not None:
        left, bottom, right, top = stretch
        return comp("RectTransform", {
            "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [(left - right) / 2, (bottom - top) / 2],
            "sizeDelta": [-(left + right), -(bottom + top)]})
    return comp("RectTransform", {"anchorMin": list(anchor), "anchorMax": list(anchor),
                                  "pivot": list(pivot), "anchoredPosition": [x, y],
                                  "sizeDelta": [w, h]})


def node(name, box, components=(), children=(), active=True, oid=None):
    entry = {"name": name, "layer": UI_LAYER, "components": [box] + list(components)}
    if oid is not None:
        entry["id"] = oid
    if not active:
        entry["active"] = False
    if children:
        entry["children"] = [c for c in children if c is not None]
    return entry


def call(target, operation, mode="None", **argument):
    entry = {"target": target, "operation": operation, "mode": mode}
    entry.update(argument)
    return entry


def set_active(target, on):
    return call(target, "SetActive", "Bool", boolArgument=on)


def image(color=WHITE, picture=None, raycast=True, cid=None, aspect=False):
    fields = {"color": color, "raycastTarget": raycast}
    if picture:
        fields["sprite"] = sprite(picture)
    if aspect:
        fields["preserveAspect"] = True
    return comp("Image", fields, cid=cid)


def text(value, size=22, color=INK, align="MiddleCenter", bold=False, cid=None, wrap=True):
    fields = {"text": value, "fontSize": size, "color": color, "alignment": align,
              "raycastTarget": False}
    if bold:
        fields["fontStyle"] = "Bold"
    if not wrap:
        fields["horizontalOverflow"] = "Overflow"
    return comp("Text", fields, cid=cid)


def label(ui, name, key, value, box, size=22, color=INK, align="MiddleCenter", bold=False,
          cid=None, oid=None):
    """A text from the localisation table: `value` is the English text it shows before a table
    is loaded, and what the English table holds under `key` (KEYS)."""
    KEYS.setdefault(key, value)
    return node(name, box, [text(value, size, color, align, bold, cid),
                            comp("XLocalize", {"Key": key})], oid=oid)


def outline(color=(0, 0, 0, 0.5), distance=(2, -2)):
    return comp("Outline", {"effectColor": list(color), "effectDistance": list(distance)})


def button(ui, name, box, key, value, color=STEEL, on_click=(), size=24, extra=(), oid=None,
           cid=None, children=(), picture=None):
    """A pressable panel with a localised caption; on_click lists the calls of its onClick."""
    graphic = ui.id()
    components = [image(color, picture, cid=graphic), outline(),
                  comp("Button", {"targetGraphic": {"id": graphic},
                                  "onClick": list(on_click)}, cid=cid)] + list(extra)
    caption = label(ui, "Label", key, value, rect(stretch=(8, 4, 8, 4)), size, bold=True)
    return node(name, box, components, [caption] + list(children), oid=oid)


def slider(ui, name, box, low, high, value, on_change=(), slider_id=None):
    fill, handle, knob = ui.id(), ui.id(), ui.id()
    return node(name, box, [comp("Slider", {
        "minValue": low, "maxValue": high, "wholeNumbers": True, "value": value,
        "fillRect": {"id": fill}, "handleRect": {"id": handle}, "targetGraphic": {"id": knob},
        "onValueChanged": list(on_change)}, cid=slider_id)], [
        node("Background", comp("RectTransform", {"anchorMin": [0, 0.3], "anchorMax": [1, 0.7],
                                                  "sizeDelta": [0, 0]}),
             [image([0.16, 0.19, 0.23, 1])]),
        node("Fill Area", comp("RectTransform", {"anchorMin": [0, 0.3], "anchorMax": [1, 0.7],
                                                 "sizeDelta": [-20, 0],
                                                 "anchoredPosition": [-5, 0]}), [], [
            {"name": "Fill", "layer": UI_LAYER, "components": [
                comp("RectTransform", {"sizeDelta": [10, 0]}, cid=fill), image(ORANGE)]}]),
        node("Handle Slide Area", rect(stretch=(10, 0, 10, 0)), [], [
            {"name": "Handle", "layer": UI_LAYER, "components": [
                comp("RectTransform", {"sizeDelta": [22, 0]}, cid=handle),
                image(WHITE, cid=knob)]}]),
    ])


def canvas(name, order, children, active=True, oid=None, components=()):
    entry = {"name": name, "layer": UI_LAYER, "components": [
        comp("RectTransform"),
        comp("Canvas", {"renderMode": "ScreenSpaceOverlay", "sortingOrder": order}),
        comp("CanvasScaler", {"uiScaleMode": "ScaleWithScreenSize",
                              "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}),
        comp("GraphicRaycaster")] + list(components),
        "children": [c for c in children if c is not None]}
    if oid is not None:
        entry["id"] = oid
    if not active:
        entry["active"] = False
    return entry


def popup_frame(name, size, title_key, title, children, components=(), active=False, oid=None,
                ui=None):
    """A popup: a dimmed screen that swallows clicks, and a panel with a title."""
    w, h = size
    panel = node("Panel", rect(0, 0, w, h), [image(PANEL), outline((1, 1, 1, 0.12), (1, -1))],
                 [label(ui, "Title", title_key, title, rect(0, -34, w - 40, 52, (0.5, 1)), 34,
                        bold=True)] + list(children))
    return node(name, rect(stretch=(0, 0, 0, 0)), [image(DIM)] + list(components), [panel],
                active=active, oid=oid)


# The English texts of every key, filled as the builders run (and by make-menu-content).
KEYS = {}


# ------------------------------------------------------------------------------- menu canvas


def menu_canvas(ui, art):
    """The main menu: title, the column of buttons with UIMenu on it, the cube balance, and the
    settings popup. `art` names the sprites (make-menu-content's ART)."""
    menu = ui.id("MenuPanel/UIMenu")
    settings = ui.id("SettingsPopup")
    play, tutorial, weapons = ui.id(), ui.id(), ui.id()
    cubes_text = ui.id()
    column = [
        button(ui, "Play", rect(0, 150, 340, 78), "Menu.Play", "Play", ORANGE, size=34,
               extra=[comp("UIButton", cid=play)]),
        button(ui, "Tutorial", rect(0, 55, 340, 62), "Menu.Tutorial", "Tutorial",
               extra=[comp("UIButton", cid=tutorial)]),
        button(ui, "Weapons", rect(0, -20, 340, 62), "Menu.Weapons", "Weapons",
               extra=[comp("UIButton", cid=weapons)]),
        button(ui, "Settings", rect(0, -95, 340, 62), "Menu.Settings", "Settings", on_click=[
            set_active({"id": settings}, True),
            call(ui.ref("UIManager"), "InitSensitivity")]),
        button(ui, "Credits", rect(0, -170, 340, 62), "Menu.Credits", "Credits", on_click=[
            set_active(ui.ref("MenuCanvas"), False),
            call({"id": menu}, "CreditButton")]),
    ]
    panel = node("MenuPanel", rect(250, -30, 400, 520, (0, 0.5)), [
        comp("UIMenu", {"playButton": {"id": play}, "tutorialButton": {"id": tutorial},
                        "weaponButton": {"id": weapons},
                        "selectModePopup": ui.ref("ModeSelectPopup"),
                        "rewardedCubes": 50, "UICurrency": {"id": cubes_text}}, cid=menu)],
        column)
    side = node("Side", comp("RectTransform", {"anchorMin": [0, 0], "anchorMax": [0, 1],
                                               "pivot": [0, 0.5], "sizeDelta": [500, 0]}),
                [image([0.03, 0.05, 0.08, 0.72], raycast=False)])
    title = node("Title", rect(250, -95, 460, 120, (0, 1)), [], [
        node("Logo", rect(-170, 0, 96, 96), [image(WHITE, art["logo"], raycast=False)]),
        node("Name", rect(50, 14, 330, 70), [text("TESSERA", 58, WHITE, "MiddleLeft", True,
                                                 wrap=False)]),
        label(ui, "Tagline", "Menu.Tagline", "Blocky front-line shooter",
              rect(50, -34, 330, 30), 20, MUTED, "MiddleLeft"),
    ])
    balance = node("Cubes", rect(-120, -50, 200, 56, (1, 1)), [image([0, 0, 0, 0.55]),
                                                               outline()], [
        node("Icon", rect(-62, 0, 40, 40), [image(WHITE, art["cube"], raycast=False)]),
        node("Count", rect(24, 0, 120, 44), [text("0", 30, WHITE, "MiddleLeft", True,
                                                  cid=cubes_text)]),
    ])
    hint = label(ui, "Hint", "Menu.Hint", "Esc: back", rect(-120, 30, 220, 30, (1, 0)), 18,
                 MUTED, "MiddleRight")
    # Hidden until "Menu" loads: the root shows it there.
    return canvas("MenuCanvas", 10, [side, title, panel, balance, hint, settings_popup(ui, art)],
                  oid=ui.id("MenuCanvas"), active=False)


def settings_popup(ui, art):
    """The settings: look and move sensitivity, the frame-rate overlay switch, the language."""
    popup = ui.id("SettingsPopup")
    manager = ui.id()
    left, right = ui.id(), ui.id()
    camera_slider = ui.id("CameraSlider/Slider")
    move_slider = ui.id("MovementSlider/Slider")
    caption = ui.id()
    chooser = ui.id()

    def sensitivity(name, key, english, y, slider_id, operation):
        percent = ui.id()
        return node(name + "Row", rect(0, y, 560, 56), [], [
            label(ui, "Name", key, english, rect(-180, 0, 200, 40), 22, align="MiddleLeft"),
            slider(ui, name, rect(60, 0, 260, 28), 1, 20, 10,
                   [call(ui.ref("UIManager"), operation)], slider_id),
            node("Percent", rect(235, 0, 90, 40), [
                text("100%", 22, MUTED, "MiddleRight", cid=percent),
                comp("SensitivityPercentage", {"m_Text": {"id": percent},
                                               "m_Slider": {"id": slider_id}})]),
        ])

    # Two halves: "on" lit while the overlay shows, "off" lit while it does not.
    toggle = node("FpsRow", rect(0, -20, 560, 56), [], [
        label(ui, "Name", "Settings.Fps", "Frame rate", rect(-180, 0, 200, 40), 22,
              align="MiddleLeft"),
        node("Switch", rect(110, 0, 200, 44), [
            comp("Button", {"onClick": [call({"id": manager}, "ToggleFPS")]})], [
            node("On", rect(-50, 0, 98, 44), [image(WHITE, art["segment_off"], cid=left)], [
                label(ui, "Label", "Settings.On", "On", rect(stretch=(2, 2, 2, 2)), 20,
                      bold=True)]),
            node("Off", rect(50, 0, 98, 44), [image(WHITE, art["segment_on"], cid=right)], [
                label(ui, "Label", "Settings.Off", "Off", rect(stretch=(2, 2, 2, 2)), 20,
                      bold=True)]),
        ]),
    ])
    language = node("LanguageRow", rect(0, -90, 560, 56), [], [
        label(ui, "Name", "Settings.Language", "Language", rect(-180, 0, 200, 40), 22,
              align="MiddleLeft"),
        node("Language", rect(110, 0, 240, 44), [
            image(STEEL),
            comp("Dropdown", {"captionText": {"id": caption}, "listColor": [0.12, 0.15, 0.19, 1],
                              "itemTextColor": INK, "itemHeight": 40,
                              "onValueChanged": [call({"id": chooser}, "OnValueChange"),
                                                 call({"id": chooser}, "SendAnalytics")]}),
            comp("LanguageDropDown", cid=chooser)], [
            node("Label", rect(stretch=(12, 0, 12, 0)), [text("", 22, INK, "MiddleLeft",
                                                               cid=caption)])]),
    ])
    buttons = node("Buttons", rect(0, -175, 560, 60), [], [
        button(ui, "Defaults", rect(-140, 0, 240, 56), "Settings.Defaults", "Defaults",
               on_click=[call(ui.ref("UIManager"), "RestoreDefaults")]),
        button(ui, "Close", rect(140, 0, 240, 56), "Common.Close", "Close", GREEN,
               on_click=[call({"id": manager}, "CloseButtonClicked")]),
    ])
    return popup_frame("SettingsPopup", (640, 480), "Settings.Title", "Settings", [
        sensitivity("CameraSlider", "Settings.Look", "Look speed", 120, camera_slider,
                    "CameraChange"),
        sensitivity("MovementSlider", "Settings.Move", "Move speed", 50, move_slider,
                    "MovementChange"),
        toggle, language, buttons,
    ], [comp("SettingsManager", {"toggleButton": {
        "left": {"id": left}, "right": {"id": right},
        "onSprite": sprite(art["segment_on"]), "offSprite": sprite(art["segment_off"])}},
        cid=manager)], oid=popup, ui=ui)


# -------------------------------------------------------------------------- mode-select popup


# The mode buttons: the button name SelectModeController knows, the key and English caption.
MODES = [
    ("level3", "Mode.Assault", "Assault"),
    ("level5", "Mode.Linear", "Linear mission"),
    ("level4", "Mode.Horde", "Horde in the woods"),
    ("level2", "Mode.Sniper", "Sniper defence"),
    ("level1", "Mode.Convoy", "Convoy defence"),
]


def mode_select_popup(ui, art):
    """The mode select: the campaign (the level select), the story (the comic, then level 1),
    and the five modes. It waits for the player's choice."""
    controller = ui.id("ModeSelectPopup/SelectModeController")
    popup = ui.ref("ModeSelectPopup")
    menu = ui.ref("MenuPanel/UIMenu")
    campaign = button(ui, "Campaign", rect(-150, 90, 280, 110), "Mode.Campaign", "Campaign",
                      ORANGE, size=30, on_click=[
                          call(menu, "CreatePrefsForLevelSelect"),
                          set_active(popup, False),
                          call({"id": ui.id("Campaign/LoadScene")}, "OnClick")],
                      extra=[comp("LoadScene", {"LevelToLoad": "LevelSelect"},
                                  cid=ui.id("Campaign/LoadScene"))])
    story = button(ui, "Story", rect(150, 90, 280, 110), "Mode.Story", "Story", GREEN, size=30,
                   on_click=[set_active(popup, False), set_active(ui.ref("MenuCanvas"), False),
                             call({"id": ui.id("Story/LoadScene")}, "OnClick")],
                   extra=[comp("LoadScene", {"LevelToLoad": "Comic"},
                               cid=ui.id("Story/LoadScene"))])
    modes = []
    for i, (name, key, english) in enumerate(MODES):
        x = -195 + (i % 3) * 195
        y = -40 - (i // 3) * 70
        modes.append(button(ui, name, rect(x, y, 180, 58), key, english, size=20, on_click=[
            call({"id": controller}, "OnButtonclick", "Text", stringArgument=name)]))
    back = button(ui, "Back", rect(0, -230, 220, 54), "Common.Back", "Back", RED,
                  on_click=[call(menu, "CloseSelectModePopup")])
    return popup_frame("ModeSelectPopup", (700, 560), "Mode.Title", "Choose a mode",
                       [campaign, story] + modes + [back], [
                           comp("SelectModeController", {
                               "selectOnEnable": "", "menuUI": ui.ref("MenuCanvas"),
                               "gameplayUI": ui.ref("GamePlayCanvas"),
                               "uIManager": ui.ref("UIManager")}, cid=controller)],
                       oid=ui.id("ModeSelectPopup"), ui=ui)


# ---------------------------------------------------------------------- difficulty popup


DIFFICULTIES = [("Easy", "Difficulty.Easy", "Easy"), ("Medium", "Difficulty.Medium", "Medium"),
                ("Hard", "Difficulty.Hard", "Hard")]


def difficulty_popup(ui, art):
    """The pre-level popup of a level scene: the next level, its reward and a difficulty."""
    popup = ui.id("DifficultyPopup/UIDifficultySelection")
    title, objective, reward, weapon = ui.id(), ui.id(), ui.id(), ui.id()
    play, close = ui.id(), ui.id()
    group = ui.id()
    toggles = []
    buttons = []
    for i, (name, key, english) in enumerate(DIFFICULTIES):
        picture, toggle, me = ui.id(), ui.id(), ui.id()
        buttons.append({"id": me})
        toggles.append(node(name, rect(-170 + i * 170, 0, 150, 60), [
            image(WHITE, art["difficulty_off"], cid=picture),
            comp("Toggle", {"isOn": i == 1, "group": {"id": group},
                            "onValueChanged": [call({"id": me}, "ToggleValueChange")]},
                 cid=toggle),
            comp("UIDifficultyButton", {"image": {"id": picture}, "toggle": {"id": toggle},
                                        "selected": sprite(art["difficulty_on"]),
                                        "unselected": sprite(art["difficulty_off"])}, cid=me)],
            [label(ui, "Label", key, english, rect(stretch=(4, 4, 4, 4)), 24, bold=True)]))
    panel_children = [
        node("Objective", rect(-80, 130, 440, 40), [text("", 24, INK, "MiddleLeft",
                                                         cid=objective)]),
        node("Reward", rect(-80, 75, 440, 64), [text("", 20, MUTED, "MiddleLeft", cid=reward)]),
        node("Weapon", rect(215, 100, 150, 100), [image(WHITE, art["reward_locked"][0],
                                                        cid=weapon, aspect=True)]),
        node("Difficulty", rect(0, -20, 520, 70), [comp("ToggleGroup", {"allowSwitchOff": False},
                                                        cid=group)], toggles),
        node("Play", rect(120, -120, 220, 60), [image(ORANGE), outline(),
                                                comp("UIButton", cid=play)],
             [label(ui, "Label", "Difficulty.Play", "Play", rect(stretch=(4, 4, 4, 4)), 28,
                    bold=True)]),
        node("Close", rect(-120, -120, 220, 60), [image(RED), outline(),
                                                  comp("UIButton", cid=close)],
             [label(ui, "Label", "Common.Menu", "Menu", rect(stretch=(4, 4, 4, 4)), 26,
                    bold=True)]),
    ]
    w, h = 640, 400
    panel = node("Panel", rect(0, 0, w, h), [image(PANEL), outline((1, 1, 1, 0.12), (1, -1))], [
        node("Title", rect(0, -34, w - 40, 52, (0.5, 1)), [text("", 34, WHITE, "MiddleCenter",
                                                                True, cid=title)])]
        + panel_children)
    rewards = [{"id": wid, "sprUnlock": sprite(unlocked), "sprLock": sprite(locked)}
               for wid, unlocked, locked in art["rewards"]]
    return node("DifficultyPopup", rect(stretch=(0, 0, 0, 0)), [image(DIM), comp(
        "UIDifficultySelection", {
            "title": {"id": title}, "content1": {"id": objective}, "content2": {"id": reward},
            "imageWeapon": {"id": weapon}, "playButton": {"id": play},
            "closeButton": {"id": close}, "difficultyButton": buttons,
            "weaponReward": {"settings": {"asset": "PlayerWeaponSettings",
                                          "type": "PlayerWeaponSettings"},
                             "element": rewards}}, cid=popup)], [panel],
        active=False, oid=ui.id("DifficultyPopup"))


def power_up_canvas(ui, art):
    """The start power-ups come with their own screen; until then the root has none, so the
    level select's platforms stay tappable (an open power-up canvas holds them)."""
    return None

"""Builders of the online-service screens: the rate-us popup, the developer-message panel, the
leaderboard screen and the result screen's leaderboard panel, the real-name panel of the
play-time limitation, and the launch scene's splash, loading panel and on-screen log.

Each function takes the `Ui` builder of scripts/make-interface-content (ids, rect transforms,
texts, images, buttons) and returns one object entry, so the same sub-tree can stand alone as a
template (scripts/make-services-content writes them) or sit inside the interface root:

    rate_us_screen(ui)        "RateUsScreen"     a canvas; RateUsManager on its root
    dev_message_panel(ui)     "DevMessagePanel"  a canvas; DevMessagePanel on its root
    leaderboards_screen(ui)   "AllLeaderboards"  a canvas; AllLeaderboardsManager on its root
    leaderboard_panel(ui)     "LeaderboardPanel" a plain panel for the result screen
    canvas_verified(ui)       "CanvasVerified"   a canvas; VerifiedPanel on its root, the
                                                 real-name panel its first child
    play_time_launch(ui)      (children, fields) the splash, loading and log canvases under the
                                                 publisher root, and the AntiaddictionComponent
                                                 fields that refer to them

The face sprites of the rate-us answer are drawn here as well (write_sprites).
"""

import importlib.machinery
import importlib.util
from pathlib import Path

import interface_art as art


def ui_builder_class():
    """The Ui class of scripts/make-interface-content (a script without an extension)."""
    path = Path(__file__).resolve().parent / "make-interface-content"
    loader = importlib.machinery.SourceFileLoader("make_interface_content", str(path))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module.Ui

# ---------------------------------------------------------------- sprites


def face(s, mood):
    """A round face: mood -1 sad, 0 unsure, 1 happy."""
    c = s / 2
    u = s / 64
    colour = {-1: [0.55, 0.62, 0.72, 1], 0: [0.95, 0.78, 0.3, 1], 1: [1, 0.82, 0.25, 1]}[mood]
    ink = [0.12, 0.12, 0.14, 1]
    eyes = art.union(art.disc(c - 10 * u, c - 8 * u, 4 * u), art.disc(c + 10 * u, c - 8 * u, 4 * u))
    if mood > 0:
        mouth = art.subtract(art.disc(c, c + 4 * u, 16 * u), art.box(c, c - 2 * u, 20 * u, 10 * u))
    elif mood == 0:
        mouth = art.segment(c - 12 * u, c + 14 * u, c + 12 * u, c + 12 * u, 4 * u)
    else:
        mouth = art.subtract(art.ring(c, c + 24 * u, 12 * u, 4 * u), art.box(c, c + 30 * u, 20 * u, 8 * u))
    return [(art.disc(c, c, c - 2), colour), (art.ring(c, c, c - 3, 3 * u), [0, 0, 0, 0.35]),
            (eyes, ink), (mouth, ink)]


SPRITES = {
    "FaceSad": (128, 128, face(128, -1)),
    "FaceUnsure": (128, 128, face(128, 0)),
    "FaceHappy": (128, 128, face(128, 1)),
}


def write_sprites(content_root):
    for name, (width, height, layers) in SPRITES.items():
        art.write_sprite(content_root, name, width, height, layers)


# ---------------------------------------------------------------- small helpers


def wrapped(text_component, align="UpperLeft"):
    """A text that wraps inside its rect."""
    text_component["fields"].update({"horizontalOverflow": "Wrap", "alignment": align})
    return text_component


def caption_button(ui, name, rect, caption, calls, caption_id=None, sprite="Button",
                   caption_color=art.INK_SOLID, oid=None):
    """A push button whose caption text has an id, for screens that change it."""
    image_id = ui.id()
    button = ui.button(calls)
    button["fields"]["targetGraphic"] = {"id": image_id}
    return ui.obj(name, rect, [ui.image(sprite, raycast=True, cid=image_id), button], [
        ui.obj("Caption", ui.fill(), [ui.text(caption, art.TEXT_BODY, caption_color, bold=True,
                                              cid=caption_id)])], oid=oid)


def object_call(target, operation, argument_id):
    """A button call that passes an object of the file (OnClick(button))."""
    return {"target": {"id": target}, "operation": operation, "mode": "Object",
            "objectArgument": {"id": argument_id}}


def shade(ui):
    return ui.picture("Shade", ui.fill(), None, color=art.SHADE, raycast=True)


def hold_button(ui, name, rect, caption, cid, sprite="Button", caption_color=art.INK_SOLID):
    """A UIButton (press and release handlers added by code) with its caption."""
    return ui.obj(name, rect, [ui.image(sprite, raycast=True), ui.component("UIButton", cid=cid)], [
        ui.label("Caption", ui.fill(), caption, size=art.TEXT_BODY, color=caption_color, bold=True)])


# ---------------------------------------------------------------- rate us

RATE_US_TEXTS = [
    "We're sorry the game let you down. We'll open a mail to the studio: tell us what went wrong.",
    "Thanks for rating! We'll open a mail to the studio: tell us what we can do better.",
    "Thank you! We're glad you like the game.",
    "Wow, thank you! You made our day.",
    "Would you rate it on the store page too? We'll take you there.",
]


def rate_us_screen(ui, oid=None, component=None):
    """oid, component: ids for the screen's root and its RateUsManager (for buttons elsewhere)."""
    root_component = component if component is not None else ui.id()
    panel_a, panel_b, message, face_image = (ui.id() for _ in range(4))
    star_ids = [ui.id() for _ in range(5)]
    stars = [
        ui.obj(f"Star{i + 1}", ui.rect((0.5, 0.5), ((i - 2) * 96, 0), (84, 84)), [
            ui.image("StarOff", raycast=True, aspect=True),
            ui.button([ui.call(root_component, "SetStars", i)])], oid=star_ids[i])
        for i in range(5)
    ]
    star_panel = ui.obj("StarPanel", ui.fill(), children=[
        ui.label("Title", ui.rect((0.5, 1), (0, -64), (600, 60)), "ENJOYING TESSERA?",
                 size=art.TEXT_TITLE, color=art.EDGE, bold=True),
        ui.label("Text", ui.rect((0.5, 1), (0, -124), (600, 40)), "Tap a star to rate the game.",
                 size=art.TEXT_BODY),
        ui.obj("Stars", ui.rect((0.5, 0.5), (0, 10), (500, 90)), children=stars),
        ui.push_button("NoThanksButton", ui.rect((0.5, 0), (-130, 60), (220, 64)), "NO, THANKS",
                       [ui.call(root_component, "DontAskAgain")], sprite="ButtonDark",
                       caption_color=art.WHITE),
        ui.push_button("LaterButton", ui.rect((0.5, 0), (130, 60), (220, 64)), "LATER",
                       [ui.call(root_component, "Close")], sprite="ButtonDark",
                       caption_color=art.WHITE),
    ], oid=panel_a)
    answer_panel = ui.obj("AnswerPanel", ui.fill(), children=[
        ui.obj("Face", ui.rect((0.5, 1), (0, -100), (120, 120)),
               [ui.image("FaceHappy", aspect=True, cid=face_image)]),
        ui.obj("Message", ui.rect((0.5, 0.5), (0, -30), (560, 120)),
               [wrapped(ui.text("", art.TEXT_BODY, cid=message), "MiddleCenter")]),
        ui.push_button("OkButton", ui.rect((0.5, 0), (0, 60), (240, 64)), "OK",
                       [ui.call(root_component, "ConfirmEmail")]),
    ], active=False, oid=panel_b)
    panel = ui.obj("Panel", ui.rect((0.5, 0.5), size=(660, 420)), [ui.image("PanelWide")],
                   [star_panel, answer_panel])
    return ui.canvas("RateUsScreen", 40, [shade(ui), panel], active=False, oid=oid, components=[
        ui.component("RateUsManager", {
            "panelA": {"id": panel_a}, "panleB": {"id": panel_b},
            "message": {"id": message}, "m_Face": {"id": face_image},
            "m_GreyStar": art.sprite("StarOff"), "m_GoldStar": art.sprite("StarOn"),
            "m_Faces": [art.sprite("FaceUnsure"), art.sprite("FaceHappy"), art.sprite("FaceSad")],
            "m_Stars": [{"id": s} for s in star_ids],
            "messageText": RATE_US_TEXTS,
        }, root_component)])


# ---------------------------------------------------------------- developer message


def dev_message_panel(ui):
    component, title, content, caption, warning = (ui.id() for _ in range(5))
    panel = ui.obj("Panel", ui.rect((0.5, 0.5), size=(760, 460)), [ui.image("PanelWide")], [
        ui.obj("Title", ui.rect((0.5, 1), (0, -56), (680, 56)),
               [ui.text("", art.TEXT_LARGE, art.EDGE, bold=True, cid=title)]),
        ui.obj("Content", ui.rect((0.5, 0.5), (0, 20), (680, 220)),
               [wrapped(ui.text("", art.TEXT_BODY, cid=content))]),
        ui.obj("Warning", ui.rect((0.5, 0), (0, 120), (680, 30)),
               [ui.text("", art.TEXT_SMALL, art.GREY, cid=warning)]),
        caption_button(ui, "LinkButton", ui.rect((0.5, 0), (0, 60), (300, 64)), "",
                       [ui.call(component, "GoToURL")], caption_id=caption),
        ui.push_button("CloseButton", ui.rect((1, 1), (-52, -52), (56, 56)), "X",
                       [ui.call(component, "Close")], sprite="ButtonDark", caption_color=art.WHITE),
    ])
    return ui.canvas("DevMessagePanel", 45, [shade(ui), panel], active=False, components=[
        ui.component("DevMessagePanel", {
            "titleTxt": {"id": title}, "contentTxt": {"id": content},
            "buttonText": {"id": caption}, "warningText": {"id": warning}}, component)])


# ---------------------------------------------------------------- leaderboards

ROWS = 100
ROW_HEIGHT = 40


def leaderboard_row(ui, index, rank_size=art.TEXT_BODY, width=640):
    """A row: rank text under its first child's first child, the name and score texts on the
    second and third children, the highlight as the fourth."""
    return ui.obj(f"Row{index + 1}", ui.rect((0.5, 1), (0, -ROW_HEIGHT / 2 - index * ROW_HEIGHT),
                                              (width, ROW_HEIGHT - 4)),
                  [ui.image("Plate", [1, 1, 1, 0.08])], [
        ui.obj("Rank", ui.rect((0, 0.5), (50, 0), (80, ROW_HEIGHT)), children=[
            ui.label("Text", ui.fill(), "", size=rank_size, color=art.EDGE, bold=True)]),
        ui.label("Name", ui.rect((0, 0.5), (110, 0), (width * 0.5, ROW_HEIGHT), pivot=(0, 0.5)), "",
                 size=art.TEXT_BODY, align="MiddleLeft"),
        ui.label("Score", ui.rect((1, 0.5), (-24, 0), (180, ROW_HEIGHT), pivot=(1, 0.5)), "",
                 size=art.TEXT_BODY, align="MiddleRight", bold=True),
        ui.picture("Highlight", ui.fill(), "PanelPlain", color=[0.95, 0.71, 0.2, 0.25]) | {
            "active": False},
    ], active=False)


def leaderboards_screen(ui):
    component, grid, info, cubes, log, shop, plus = (ui.id() for _ in range(7))
    level_ids = [ui.id() for _ in range(6)]
    level_marks = [ui.id() for _ in range(6)]
    period_marks = [ui.id() for _ in range(3)]
    levels = []
    for i in range(6):
        levels.append(ui.obj(f"Lvl{i + 1}Btn", ui.rect((0, 1), (90, -150 - i * 70), (140, 58)), [
            ui.image("ButtonDark", raycast=True),
            ui.button([object_call(component, "OnClick", level_ids[i])]),
            ui.component("Toggle", {"isOn": i == 0, "interactable": False, "transition": "None",
                                    "graphic": {"id": level_marks[i]}}),
        ], [
            ui.obj("Selected", ui.fill(), [ui.image("Button", cid=level_marks[i])]),
            ui.label("Caption", ui.fill(), f"LEVEL {i + 1}", size=art.TEXT_BODY, color=art.WHITE,
                     bold=True),
        ], oid=level_ids[i]))
    periods = []
    for i, (name, caption) in enumerate([("LdrBrdTodayBtn", "TODAY"), ("LdrBrdWeekBtn", "WEEK"),
                                         ("LdrBrdAllTimeBtn", "ALL TIME")]):
        button_id = ui.id()
        periods.append(ui.obj(name, ui.rect((0.5, 1), (-100 + i * 160, -104), (150, 46)), [
            ui.image("ButtonDark", raycast=True),
            ui.button([object_call(component, "OnClick", button_id)]),
        ], [
            ui.picture("Marker", ui.fill(), "Button") | {"id": period_marks[i],
                                                          "active": i == 2},
            ui.label("Caption", ui.fill(), caption, size=art.TEXT_BODY, color=art.WHITE, bold=True),
        ], oid=button_id))
    sign_in, sign_out = ui.id(), ui.id()
    rows = [leaderboard_row(ui, i) for i in range(ROWS)]
    panel = ui.obj("Panel", ui.rect((0.5, 0.5), size=(1160, 660)), [ui.image("PanelWide")], [
        ui.label("Title", ui.rect((0.5, 1), (0, -50), (600, 60)), "LEADERBOARDS",
                 size=art.TEXT_TITLE, color=art.EDGE, bold=True),
        ui.obj("Info", ui.rect((0, 1), (90, -90), (160, 40)),
               [ui.text("关卡 1", art.TEXT_LARGE, bold=True, cid=info)]),
        ui.obj("Levels", ui.fill(), children=levels),
        ui.obj("Periods", ui.fill(), children=periods),
        ui.obj("Grid", ui.rect((0.5, 1), (60, -144), (660, 480), pivot=(0.5, 1)), tid=grid,
               children=rows),
        ui.push_button("NextLevelButton", ui.rect((1, 0), (-110, 60), (170, 56)), "NEXT >",
                       [ui.call(component, "pageChange")]),
        ui.push_button("ButtonLogIn", ui.rect((1, 1), (-110, -130), (170, 50)), "SIGN IN",
                       [object_call(component, "OnClick", sign_in)], oid=sign_in),
        ui.push_button("ButtonLogOut", ui.rect((1, 1), (-110, -190), (170, 50)), "SIGN OUT",
                       [object_call(component, "OnClick", sign_out)], sprite="ButtonDark",
                       caption_color=art.WHITE, oid=sign_out),
        ui.obj("Cubes", ui.rect((1, 1), (-140, -260), (230, 56)), [ui.image("Plate", art.INK)], [
            ui.picture("Icon", ui.rect((0, 0.5), (30, 0), (40, 40)), "IconCube"),
            ui.obj("Count", ui.rect((0, 0.5), (60, 0), (110, 40), pivot=(0, 0.5)),
                   [ui.text("x 0", art.TEXT_LARGE, art.CUBE, bold=True, align="MiddleLeft",
                            cid=cubes)]),
            hold_button(ui, "PlusButton", ui.rect((1, 0.5), (-30, 0), (48, 48)), "+", plus),
        ]),
        hold_button(ui, "ShopButton", ui.rect((1, 1), (-110, -330), (170, 50)), "SHOP", shop),
        ui.obj("MessageLog", ui.rect((1, 0), (-110, 170), (200, 140)),
               [wrapped(ui.text("", 12, art.GREY, cid=log), "LowerLeft")]),
        ui.push_button("CloseButton", ui.rect((1, 1), (-56, -56), (52, 52)), "X",
                       [ui.call(component, "CloseAllLeaderboard")], sprite="ButtonDark",
                       caption_color=art.WHITE),
    ])
    return ui.canvas("AllLeaderboards", 35, [shade(ui), panel], active=False, components=[
        ui.component("AllLeaderboardsManager", {
            "rewaredCubes": 25,
            "cubesLabel": {"id": cubes}, "messageLog": {"id": log},
            "weaponUpgradesButton": {"id": shop}, "plusCubesButtons": {"id": plus},
            "grid": {"id": grid}, "info": {"id": info},
            "buttonSelected": [{"id": b} for b in level_ids],
            "buttonModeSelected": [{"id": m} for m in period_marks],
        }, component)])


def leaderboard_panel(ui):
    component = ui.id()
    ranks, names, scores = [], [], []
    rows = []
    for i in range(4):
        rank, name, score = ui.id(), ui.id(), ui.id()
        ranks.append({"id": rank})
        names.append({"id": name})
        scores.append({"id": score})
        rows.append(ui.obj(f"Row{i + 1}", ui.rect((0.5, 1), (0, -70 - i * 44), (440, 40)),
                           [ui.image("Plate", [1, 1, 1, 0.08])], [
            ui.obj("Rank", ui.rect((0, 0.5), (40, 0), (70, 40)),
                   [ui.text("", art.TEXT_BODY, art.EDGE, bold=True, cid=rank)]),
            ui.obj("Name", ui.rect((0, 0.5), (84, 0), (220, 40), pivot=(0, 0.5)),
                   [ui.text("", art.TEXT_BODY, align="MiddleLeft", cid=name)]),
            ui.obj("Score", ui.rect((1, 0.5), (-16, 0), (120, 40), pivot=(1, 0.5)),
                   [ui.text("", art.TEXT_BODY, align="MiddleRight", bold=True, cid=score)]),
        ]))
    amazon = ui.id()
    return ui.obj("LeaderboardPanel", ui.rect((0.5, 0.5), size=(480, 260)), [
        ui.image("Panel"),
        ui.component("LeaderboardManager", {
            "leaderboardRanks": ranks, "leaderboardNames": names, "leaderboardScores": scores,
            "leaderboardPathForAmazon": {"id": amazon}}, component),
    ], [
        ui.label("Title", ui.rect((0.5, 1), (0, -28), (440, 40)), "LEADERBOARD",
                 size=art.TEXT_BODY, color=art.EDGE, bold=True),
    ] + rows + [ui.placeholder("OtherStoreLeaderboards", amazon)])


# ---------------------------------------------------------------- play-time limitation


def input_field(ui, name, rect, placeholder, limit, content_type="Standard", cid=None):
    text_id, placeholder_id, image_id = ui.id(), ui.id(), ui.id()
    return ui.obj(name, rect, [
        ui.image(None, [0.92, 0.92, 0.94, 1], raycast=True, cid=image_id),
        ui.component("InputField", {
            "characterLimit": limit, "contentType": content_type,
            "textComponent": {"id": text_id}, "placeholder": {"id": placeholder_id},
            "targetGraphic": {"id": image_id}, "caretColor": art.INK_SOLID}, cid),
    ], [
        ui.obj("Text", ui.rect(((0, 0), (1, 1)), size=(-24, 0)),
               [ui.text("", art.TEXT_BODY, art.INK_SOLID, align="MiddleLeft", cid=text_id)]),
        ui.obj("Placeholder", ui.rect(((0, 0), (1, 1)), size=(-24, 0)),
               [ui.text(placeholder, art.TEXT_BODY, [0.4, 0.4, 0.42, 1], align="MiddleLeft",
                        cid=placeholder_id)]),
    ])


def canvas_verified(ui):
    component, user, number, confirm, error, notice = (ui.id() for _ in range(6))
    verified, curfew, curfew_text, tips, tips_left, tips_content = (ui.id() for _ in range(6))
    confirm_image = ui.id()
    confirm_button = ui.button()
    confirm_button["id"] = confirm
    confirm_button["fields"]["targetGraphic"] = {"id": confirm_image}
    real_name = ui.obj("Panel_Verified", ui.fill(), children=[
        shade(ui),
        ui.obj("Panel", ui.rect((0.5, 0.5), size=(760, 520)), [ui.image("PanelWide")], [
            ui.label("Title", ui.rect((0.5, 1), (0, -48), (680, 50)), "实名认证",
                     size=art.TEXT_LARGE, color=art.EDGE, bold=True),
            ui.obj("Notice", ui.rect((0.5, 1), (0, -140), (680, 120)),
                   [wrapped(ui.text("", art.TEXT_SMALL, cid=notice))]),
            ui.label("NameLabel", ui.rect((0, 1), (110, -236), (160, 50)), "姓名",
                     size=art.TEXT_BODY, align="MiddleRight"),
            input_field(ui, "IptFieldUserName", ui.rect((0, 1), (420, -236), (420, 54)),
                        "请输入真实姓名", 20, "Standard", user),
            ui.label("NumberLabel", ui.rect((0, 1), (110, -306), (160, 50)), "身份证号",
                     size=art.TEXT_BODY, align="MiddleRight"),
            input_field(ui, "IptFieldIdentityNum", ui.rect((0, 1), (420, -306), (420, 54)),
                        "请输入18位身份证号", 18, "Alphanumeric", number),
            ui.obj("TextError", ui.rect((0.5, 0), (0, 150), (680, 36)),
                   [ui.text("", art.TEXT_BODY, art.HEALTH, cid=error)], active=False),
            ui.obj("BtnConfirm", ui.rect((0.5, 0), (0, 70), (260, 66)), [
                ui.image("Button", raycast=True, cid=confirm_image), confirm_button], [
                ui.label("Caption", ui.fill(), "提交", size=art.TEXT_BODY, color=art.INK_SOLID,
                         bold=True)]),
        ]),
    ], oid=verified)
    curfew_panel = ui.obj("Panel_Curfew", ui.fill(), children=[
        shade(ui),
        ui.obj("Panel", ui.rect((0.5, 0.5), size=(700, 340)), [ui.image("PanelWide")], [
            ui.obj("TextCurfew", ui.rect((0.5, 0.5), (0, 40), (620, 160)),
                   [wrapped(ui.text("", art.TEXT_BODY, cid=curfew_text), "MiddleCenter")]),
            ui.push_button("BtnQuit", ui.rect((0.5, 0), (0, 60), (240, 64)), "退出游戏",
                           [ui.call(component, "QuitGame")]),
        ]),
    ], active=False, oid=curfew)
    tips_panel = ui.obj("Panel_Tips", ui.fill(), children=[
        shade(ui),
        ui.obj("Panel", ui.rect((0.5, 0.5), size=(700, 360)), [ui.image("PanelWide")], [
            ui.obj("TextTipsContent", ui.rect((0.5, 1), (0, -100), (620, 110)),
                   [wrapped(ui.text("", art.TEXT_BODY, cid=tips_content), "MiddleCenter")]),
            ui.obj("TextTipsLeftTime", ui.rect((0.5, 0.5), (0, -20), (620, 50)),
                   [ui.text("", art.TEXT_LARGE, art.EDGE, bold=True, cid=tips_left)]),
            ui.push_button("BtnCloseTips", ui.rect((0.5, 0), (0, 60), (240, 64)), "进入游戏",
                           [ui.call(component, "CloseTips")]),
        ]),
    ], active=False, oid=tips)
    return ui.canvas("CanvasVerified", 300, [real_name, curfew_panel, tips_panel], components=[
        ui.component("VerifiedPanel", {
            "IptFieldUserName": {"id": user}, "IptFieldIdentityNum": {"id": number},
            "BtnConfirm": {"id": confirm}, "TextError": {"id": error},
            "Text_Verified": {"id": notice}, "Panel_Verified": {"id": verified},
            "Panel_Curfew": {"id": curfew}, "TextCurfew": {"id": curfew_text},
            "Panel_Tips": {"id": tips}, "TextTipsLeftTime": {"id": tips_left},
            "TextTipsContent": {"id": tips_content}}, component)])


def play_time_launch(ui, studio_name):
    """The splash, the loading panel and the on-screen log under the publisher root."""
    splash, loading, loading_text, log = ui.id(), ui.id(), ui.id(), ui.id()
    children = [
        ui.canvas("CanvasSplash", 320, [
            ui.picture("Background", ui.fill(), None, color=art.INK_SOLID, raycast=True),
            ui.label("Studio", ui.rect((0.5, 0.5), (0, 30), (900, 90)), studio_name, size=64,
                     color=art.EDGE, bold=True),
            ui.label("Notice", ui.rect((0.5, 0), (0, 80), (1100, 60)),
                     "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n"
                     "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。",
                     size=art.TEXT_SMALL, color=art.GREY),
        ], active=False, oid=splash),
        ui.canvas("CanvasLoading", 260, [
            ui.picture("Background", ui.fill(), None, color=art.INK_SOLID, raycast=True),
            ui.obj("TextLoading", ui.rect((0.5, 0.5), size=(400, 60)),
                   [ui.text("加载中...", art.TEXT_LARGE, align="MiddleLeft", cid=loading_text)]),
        ], active=False, oid=loading),
        ui.canvas("CanvasLog", 330, [
            ui.obj("Log", ui.rect(((0, 0), (0.5, 1)), size=(-40, -40)),
                   [wrapped(ui.text("", art.TEXT_SMALL, art.GREY, cid=log))], active=False),
        ]),
    ]
    fields = {"CanvasSplash": {"id": splash}, "Panel_Loading": {"id": loading},
              "m_TextLoading": {"id": loading_text}, "text": {"id": log}}
    return children, fields

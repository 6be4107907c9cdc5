"""The in-level pieces of the interface root, which scripts/make-interface-content places: the
radar and the kill-streak counter on the HUD, the pain overlay, the continue popup after a death,
the pause popup with its weapon carousel, the rewarded refills, the night-vision goggles and the
start power-up offer of the level select. Every builder takes the generator's `Ui` (see the header
of make-interface-content); `sprites()` gives the pictures only these pieces show.

    hud_parts(ui)              children of the GamePlayCanvas: the radar and the kill streak
    pain_overlay(ui)           "DamageOverlay": the player's pain flash (BloodController)
    continue_popup(ui, refs)   "RevivePopup": UISaveMe with the revive logic (refs["save_life"],
                               refs["save_text"]); its UISaveMe id is ids(ui)["save_me"]
    pause_popup(ui)            "PausePopup": PauseManager, found by type, so no root field
    refills(ui)                "EarnAmmo" and "EarnRocket": the reward receivers, named so the
                               publisher layer's reply finds them, active always
    night_vision(ui)           "NightVisionGoggles": the goggles the second scripted level shows
    power_up_canvas(ui)        "PowerUpCanvas": the level select's offer; the PowerUpManager sits
                               on the canvas itself, so declining closes the whole canvas and
                               the level select's platforms take taps again
    root_fields(ui)            the UIManager fields these pieces fill
"""

import interface_art as art
import menu_art

CENTRE = (0.5, 0.5)
GREEN = [0.2, 0.95, 0.35, 1]
RADAR_RADIUS = 96  # canvas units
# The radar's range grows with the screen (RadarScalingScript): 20 becomes 60 on a 1280-wide
# screen, and the blips' panel is scaled so that range meets the rim.
RADAR_RANGE = 20
RADAR_PANEL_SCALE = RADAR_RADIUS / (RADAR_RANGE * 3)


def ids(ui):
    """Ids shared between the builders and root_fields, made on first use."""
    return ui.__dict__.setdefault("_level_ids", {
        name: ui.id() for name in ("save_me", "earn_ammo", "earn_rocket", "goggles",
                                   "rocket_text")})


def sprites():
    """Pictures of these pieces: name -> (width, height, layers)."""
    return {
        "RadarDisc": (256, 256, [(art.disc(128, 128, 124), [0.05, 0.12, 0.08, 0.7]),
                                 (art.ring(128, 128, 82, 2), [0.3, 0.9, 0.45, 0.35]),
                                 (art.ring(128, 128, 40, 2), [0.3, 0.9, 0.45, 0.35]),
                                 (art.ring(128, 128, 122, 4), [0.3, 0.9, 0.45, 0.9])]),
        "RadarBlip": (32, 32, [(art.disc(16, 16, 14), [1, 0.35, 0.3, 1])]),
        "RadarPlayer": (48, 48, [(art.polygon([(24, 4), (42, 44), (24, 34), (6, 44)]), art.EDGE)]),
        "RadarNorth": (32, 32, [(art.polygon([(16, 2), (28, 30), (4, 30)]), art.EDGE)]),
        "ArrowUp": (32, 32, [(art.polygon([(16, 3), (30, 28), (2, 28)]), art.WHITE)]),
        "ArrowDown": (32, 32, [(art.polygon([(2, 4), (30, 4), (16, 29)]), art.WHITE)]),
        "Goggles": (64, 64, [(art.union(art.ring(20, 32, 11, 6), art.ring(44, 32, 11, 6),
                                        art.segment(31, 30, 33, 30, 5)), art.WHITE)]),
    }


# ---------------------------------------------------------------- the HUD


def radar(ui):
    """Top left, under the level name: a round panel, the player in the middle pointing up, a
    north mark on a ring that turns (the map stays north-up) and the blips."""
    compass, radar_id, panel = ui.id(), ui.id(), ui.id()
    blips = ui.obj("Blips", ui.rect(CENTRE, size=(0, 0)), [
        ui.component("NewRadarScript", {
            "distance": RADAR_RANGE, "mapRotation": False, "shouldEdge": True,
            "navSprites": art.sprite("RadarBlip"), "navCompass": {"id": compass},
            "navRadar": {"id": panel},
            "timeForChecking": 0.5, "heightToCheck": 3,
            "upArrow": art.sprite("ArrowUp"), "downArrow": art.sprite("ArrowDown"),
            "upArrowColor": [1, 0.55, 0.45, 1], "downArrowColor": [1, 0.55, 0.45, 1],
            "arrowsSize": 0.5, "hasSpecialEnemy": True,
            "specialEnemyColor": art.GOLD, "specialUpArrowColor": art.GOLD,
            "specialDownArrowColor": art.GOLD, "specialArrowSize": 0.5,
            "radarBufferTime": 1,
        }, radar_id),
    ])
    # The blips' panel, scaled so the range meets the rim; a blip is 5 panel units wide.
    blips["transform"] = {"id": panel, "scale": [RADAR_PANEL_SCALE] * 3}
    size = 2 * RADAR_RADIUS + 8
    return ui.obj("Radar", ui.rect((0, 1), (24, -156), (size, size), pivot=(0, 1)), [
        ui.image("RadarDisc"),
        ui.component("RadarScalingScript", {"m_RadarDistance": {"id": radar_id}}),
    ], [
        ui.obj("Compass", ui.rect(CENTRE, size=(size, size)), children=[
            ui.picture("North", ui.rect((0.5, 1), (0, -14), (18, 18)), "RadarNorth"),
        ], tid=compass),
        blips,
        ui.picture("Player", ui.rect(CENTRE, size=(18, 18)), "RadarPlayer"),
    ])


def hud_parts(ui):
    """Children of the GamePlayCanvas: the radar and the kill-streak counter (the banner is the
    canvas's own KillStreakText, which the counter takes from the root)."""
    return [
        radar(ui),
        ui.obj("Killstreak", None, [ui.component("killstreak", {"killTimer": 5})]),
    ]


def pain_overlay(ui):
    """The red vignette a hit flashes: shown and made opaque by the player, faded by
    BloodController, which hides it again."""
    return ui.canvas("DamageOverlay", 5, [
        ui.obj("PainFade", ui.fill(), [ui.image("DamageOverlay"),
                                       ui.component("BloodController", {"FadeRate": 2.5})],
               active=False),
    ])


# ---------------------------------------------------------------- popups


def continue_popup(ui, refs):
    """The continue offer at a death: the free continue and give up, with a countdown. The
    video group is kept for a video continue and hidden: this continue is free, and its
    buttons stand on the panel itself (there is no separate no-video group to show)."""
    label = ui.id()
    video = ui.id()
    # The buttons stand where the revive popup always had them (scripted runs click them).
    panel = ui.obj("Panel", ui.rect(CENTRE, size=(580, 330)), [ui.image("PanelWide")], [
        ui.label("Title", ui.rect((0.5, 1), (0, -55), (500, 60)), "YOU DIED", size=art.TEXT_TITLE,
                 color=art.EDGE, bold=True),
        ui.label("Question", ui.rect((0.5, 1), (0, -112), (500, 40)), "Revive and fight on?",
                 size=art.TEXT_BODY),
        ui.obj("Countdown", ui.rect((0.5, 1), (0, -150), (540, 30)),
               [ui.text("", art.TEXT_SMALL, art.GREY, cid=label)]),
        ui.obj("VideoButtons", ui.fill(), children=[
            ui.push_button("WatchButton", ui.rect((0.5, 0), (0, 70), (520, 70)),
                           "WATCH A VIDEO TO REVIVE", [ui.call(refs["save_life"], "SaveLife")]),
        ], active=False, oid=video),
        # Its caption is the revive logic's saveText ("Continue for free!").
        ui.push_button("ReviveButton", ui.rect((0.5, 0), (-135, 70), (250, 70)), "REVIVE",
                       [ui.call(refs["save_life"], "SaveLife")], caption_id=refs["save_text"]),
        ui.push_button("GiveUpButton", ui.rect((0.5, 0), (135, 70), (250, 70)), "GIVE UP",
                       [ui.call(refs["save_life"], "DontSave")], sprite="ButtonDark",
                       caption_color=art.WHITE),
    ])
    return ui.canvas("RevivePopup", 30, [
        ui.picture("Shade", ui.fill(), None, color=art.SHADE, raycast=True), panel,
    ], active=False, oid=refs["revive_popup"], components=[
        ui.component("SaveLifeScript", {
            "UI": {"id": ui.ROOT_COMPONENT}, "saveText": ui.ref(refs["save_text"])},
            refs["save_life"]),
        ui.component("UISaveMe", {
            "saveLife": {"id": refs["save_life"]}, "UI": {"id": ui.ROOT_COMPONENT},
            "saveButtonGameObject": {"id": video},
            "selfDestructLabel": {"id": label}}, ids(ui)["save_me"]),
    ])


def weapon_slot(ui, name, rect, size):
    image, ammo = ui.id(), ui.id()
    entry = ui.obj(name, rect, [ui.image("Plate", art.INK)], [
        ui.obj("Weapon", ui.rect(CENTRE, (0, 12), (size[0] - 20, size[1] - 44)),
               [ui.image(None, aspect=True, cid=image)]),
        ui.obj("Ammo", ui.rect((0.5, 0), (0, 18), (size[0], 28)),
               [ui.text("", art.TEXT_SMALL, art.AMMO, bold=True, cid=ammo)]),
    ])
    return entry, {"WeaponImg": {"id": image}, "WeaponAmmo": {"id": ammo}}


def pause_popup(ui):
    """The pause popup: the clock and the soldiers left, the level's time goal with its reward
    weapon, the weapon carousel (the weapon in the middle is the one the game resumes with),
    resume, restart, menu, the privacy policy and a link to more games."""
    pause = ui.id()
    time_text, enemy_text, mission, reward, weapon_name, game_name, game_image = (
        ui.id() for _ in range(7))
    left, left_fields = weapon_slot(ui, "LeftWeapon", ui.rect(CENTRE, (-250, 10), (180, 120)),
                                    (180, 120))
    mid, mid_fields = weapon_slot(ui, "MidWeapon", ui.rect(CENTRE, (0, 20), (260, 150)), (260, 150))
    right, right_fields = weapon_slot(ui, "RightWeapon", ui.rect(CENTRE, (250, 10), (180, 120)),
                                      (180, 120))
    top = (0.5, 1)
    panel = ui.obj("Panel", ui.rect(CENTRE, size=(960, 620)), [ui.image("PanelWide")], [
        ui.label("Title", ui.rect(top, (0, -50), (600, 60)), "PAUSED", size=art.TEXT_TITLE,
                 color=art.EDGE, bold=True),
        ui.picture("ClockIcon", ui.rect(top, (-150, -108), (30, 30)), "IconClock"),
        ui.obj("Time", ui.rect(top, (-80, -108), (110, 48)),
               [ui.text("", art.TEXT_LARGE, bold=True, cid=time_text)]),
        ui.picture("EnemyIcon", ui.rect(top, (40, -108), (30, 30)), "IconEnemy"),
        ui.obj("Enemies", ui.rect(top, (100, -108), (80, 48)),
               [ui.text("", art.TEXT_LARGE, bold=True, cid=enemy_text)]),
        ui.obj("Mission", ui.rect(top, (-60, -160), (620, 40)),
               [ui.text("", art.TEXT_BODY, art.GREY, cid=mission)]),
        ui.obj("Reward", ui.rect(top, (320, -160), (120, 60)),
               [ui.image(None, aspect=True, cid=reward)]),
        left, mid, right,
        ui.push_button("LeftArrow", ui.rect(CENTRE, (-380, 10), (60, 60)), "<",
                       [ui.call(pause, "LeftWeaponButton")], sprite="ButtonDark",
                       caption_color=art.WHITE),
        ui.push_button("RightArrow", ui.rect(CENTRE, (380, 10), (60, 60)), ">",
                       [ui.call(pause, "RightWeaponButton")], sprite="ButtonDark",
                       caption_color=art.WHITE),
        ui.obj("WeaponName", ui.rect(CENTRE, (0, -84), (400, 48)),
               [ui.text("", art.TEXT_LARGE, art.EDGE, bold=True, cid=weapon_name)]),
        ui.push_button("ResumeButton", ui.rect((0.5, 0), (-260, 90), (220, 64)), "RESUME",
                       [ui.call(pause, "ClosePauseCanvas")]),
        ui.push_button("RestartButton", ui.rect((0.5, 0), (0, 90), (220, 64)), "RESTART",
                       [ui.call(pause, "RestartLevel")], sprite="ButtonDark",
                       caption_color=art.WHITE),
        ui.push_button("MenuButton", ui.rect((0.5, 0), (260, 90), (220, 64)), "MENU",
                       [ui.call(pause, "ReturnToMenu")], sprite="ButtonDark",
                       caption_color=art.WHITE),
        ui.push_button("PrivacyButton", ui.rect((0, 0), (130, 34), (200, 40)), "PRIVACY",
                       [ui.call(pause, "OnClickYinsi")], sprite="ButtonDark",
                       caption_color=art.GREY),
        ui.obj("OtherGame", ui.rect((1, 0), (-150, 34), (240, 44)), [
            ui.image("ButtonDark", raycast=True), ui.button([ui.call(pause, "OpenOtherGameLink")])], [
            ui.obj("Image", ui.rect((0, 0.5), (24, 0), (32, 32)),
                   [ui.image(None, aspect=True, cid=game_image)]),
            ui.obj("Name", ui.rect((0, 0.5), (130, 0), (180, 36)),
                   [ui.text("", art.TEXT_SMALL, art.WHITE, cid=game_name)]),
        ]),
    ])
    rewards = [{"id": weapon, "sprUnlock": menu_art.sprite(weapon),
                "sprLock": menu_art.sprite(menu_art.locked(weapon))}
               for weapon in menu_art.REWARD_WEAPONS]
    return ui.canvas("PausePopup", 35, [
        ui.picture("Shade", ui.fill(), None, color=art.SHADE, raycast=True), panel,
    ], active=False, components=[ui.component("PauseManager", {
        "m_TimeText": {"id": time_text}, "m_EnemyText": {"id": enemy_text},
        "m_MissionText": {"id": mission}, "m_MissionRewardImage": {"id": reward},
        "m_WeaponName": {"id": weapon_name},
        "m_OtherGames": [{"GameName": "More games", "GameLink": "https://example.org/",
                          "GameImage": art.sprite("IconCube")}],
        "m_OtherGameNameField": {"id": game_name}, "m_OtherGameSpriteField": {"id": game_image},
        "LeftWeapon": left_fields, "MidWeapon": mid_fields, "RightWeapon": right_fields,
        "weaponReward": {"settings": {"asset": "PlayerWeaponSettings",
                                      "type": "PlayerWeaponSettings"}, "element": rewards},
    }, pause)])


def refills(ui):
    """The receivers of the rewarded refills: the weapon and the rocket launcher ask them for a
    video when they run dry, and the reply, by object name, refills them."""
    level = ids(ui)
    return [
        ui.obj("EarnAmmo", None, [ui.component("EarnAmmoScript", {"UI": {"id": ui.ROOT_COMPONENT}},
                                               level["earn_ammo"])]),
        ui.obj("EarnRocket", None, [ui.component("EarnRocketScript",
                                                 {"UI": {"id": ui.ROOT_COMPONENT}},
                                                 level["earn_rocket"])]),
    ]


def night_vision(ui):
    """The goggles: a button that switches night vision on and one that switches it off, and
    the green mask over the screen while it is on."""
    on, off, mask, goggles = ui.id(), ui.id(), ui.id(), ui.id()
    button = (1, 0.5)
    return ui.canvas("NightVisionGoggles", 8, [
        ui.obj("Mask", ui.fill(), [ui.image(None, [0.1, 0.9, 0.25, 0.18])], active=False,
               oid=mask),
        ui.obj("NightVisionOn", ui.rect(button, (-70, 60), (90, 90)), [
            ui.image("RoundButton", raycast=True),
            ui.button([ui.call(goggles, "EnableNightVision")])], [
            ui.picture("Icon", ui.rect(CENTRE, size=(56, 56)), "Goggles")], oid=on),
        ui.obj("NightVisionOff", ui.rect(button, (-70, 60), (90, 90)), [
            ui.image("RoundButton", GREEN, raycast=True),
            ui.button([ui.call(goggles, "DisableNightVision")])], [
            ui.picture("Icon", ui.rect(CENTRE, size=(56, 56)), "Goggles", color=GREEN)],
            active=False, oid=off),
    ], active=False, oid=ids(ui)["goggles"], components=[
        ui.component("enableNightVision", {"buttonOn": {"id": on}, "buttonOff": {"id": off},
                                           "Mask": {"id": mask}}, goggles)])


def power_up_canvas(ui):
    """The start power-up offer over the level select: the power-up drawn for today, take it or
    not; taking it shows the congratulations, which close by themselves."""
    manager = ui.id()
    title, image, earn, take, no_thanks, offline, congrats, close = (ui.id() for _ in range(8))
    panel = ui.obj("Panel", ui.rect(CENTRE, size=(620, 460)), [ui.image("Panel", raycast=True)], [
        ui.label("Heading", ui.rect((0.5, 1), (0, -50), (560, 56)), "FREE POWER-UP",
                 size=art.TEXT_LARGE, color=art.EDGE, bold=True),
        ui.obj("Title", ui.rect((0.5, 1), (0, -100), (560, 36)),
               [ui.text("", art.TEXT_BODY, art.GOLD, cid=title)]),
        ui.obj("Image", ui.rect(CENTRE, (0, 20), (140, 140)),
               [ui.image(None, aspect=True, cid=image)]),
        ui.obj("Earn", ui.rect((0.5, 0), (0, 70), (560, 70)), children=[
            ui.push_button("TakeButton", ui.rect((0, 0.5), (140, 0), (250, 66)), "TAKE IT",
                           [ui.call(manager, "EarnPowerUp")], oid=take),
            ui.push_button("NoThanksButton", ui.rect((1, 0.5), (-140, 0), (250, 66)), "NO THANKS",
                           [ui.call(manager, "NoThanks")], sprite="ButtonDark",
                           caption_color=art.WHITE, oid=no_thanks),
            ui.obj("NoInternet", ui.fill(), [ui.text("No connection.", art.TEXT_BODY, art.GREY)],
                   active=False, oid=offline),
        ], oid=earn),
        ui.obj("Congratulations", ui.rect((0.5, 0), (0, 110), (560, 50)),
               [ui.text("It is yours until you fall for good!", art.TEXT_BODY, art.GOLD,
                        bold=True)], active=False, oid=congrats),
        ui.push_button("CloseButton", ui.rect((0.5, 0), (0, 50), (220, 60)), "CLOSE",
                       [ui.call(manager, "NoThanks")], sprite="ButtonDark",
                       caption_color=art.WHITE, oid=close),
    ])
    return ui.canvas("PowerUpCanvas", 45, [panel], active=False, components=[
        ui.component("PowerUpManager", {
            "title": {"id": title}, "image": {"id": image},
            "spriteSpecialBullet": art.sprite("IconAmmo"),
            "spriteDoubleDamage": art.sprite("IconFire"),
            "spriteBodyArmor": art.sprite("IconShield"),
            "spriteSprint": art.sprite("IconJump"),
            "panelCongratulations": {"id": congrats}, "closeButton": {"id": close},
            "panelEarn": {"main": {"id": earn}, "buttonObject": {"id": take},
                          "noThanksObject": {"id": no_thanks},
                          "noInternetObject": {"id": offline}},
        }, manager)])


def root_fields(ui):
    level = ids(ui)
    return {
        "saveMe": {"id": level["save_me"]},
        "m_EarnAmmoButton": {"id": level["earn_ammo"]},
        "m_EarnRocketButton": {"id": level["earn_rocket"]},
        "nightVisionGoggles": {"id": level["goggles"]},
    }

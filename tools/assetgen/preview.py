#!/usr/bin/env python3
"""Assembles scenes from the generated pictures with the game's layout numbers.

    preview.py --assets assets --out docs [--scene bride groom ...]

It reads only the PNG files, so it shows what the game will show: parts that
do not fit together here do not fit in the game either.
"""
import argparse
import math
import os
import sys

import cairo

W, H = 768, 1024
CENTRE = (W / 2.0, H / 2.0)


class Scene:
    def __init__(self, assets, w=W, h=H, bg=(0.15, 0.15, 0.2)):
        self.assets = assets
        self.w, self.h = w, h
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_source_rgb(*bg)
        self.ctx.paint()
        self.ctx.translate(0, h)
        self.ctx.scale(1, -1)
        self.cache = {}

    def img(self, name):
        if name not in self.cache:
            self.cache[name] = cairo.ImageSurface.create_from_png(os.path.join(self.assets, name))
        return self.cache[name]

    def size(self, name):
        s = self.img(name)
        return s.get_width(), s.get_height()

    def sprite(self, name, pos, anchor=(0.5, 0.5), scale=(1.0, 1.0), rot=0.0, flipx=False,
               opacity=1.0, children=()):
        """Draws a sprite, then its children in its own (picture) coordinates."""
        if not isinstance(scale, tuple):
            scale = (scale, scale)
        s = self.img(name)
        w, h = s.get_width(), s.get_height()
        c = self.ctx
        c.save()
        c.translate(*pos)
        c.rotate(-math.radians(rot))
        c.scale(*scale)
        c.translate(-anchor[0] * w, -anchor[1] * h)
        c.save()
        if flipx:
            c.translate(w, 0)
            c.scale(-1, 1)
        c.translate(0, h)
        c.scale(1, -1)
        c.set_source_surface(s, 0, 0)
        c.paint_with_alpha(opacity)
        c.restore()
        for ch in children:
            ch(self)
        c.restore()

    def group(self, pos, scale, body):
        """A full-window layer: position names its lower-left corner, scale about the centre."""
        if not isinstance(scale, tuple):
            scale = (scale, scale)
        c = self.ctx
        c.save()
        c.translate(pos[0] + W / 2.0, pos[1] + H / 2.0)
        c.scale(*scale)
        c.translate(-W / 2.0, -H / 2.0)
        body(self)
        c.restore()

    def save(self, path, scale=1.0):
        if scale != 1.0:
            w, h = int(self.w * scale), int(self.h * scale)
            out = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
            c = cairo.Context(out)
            c.scale(scale, scale)
            c.set_source_surface(self.surface, 0, 0)
            c.get_source().set_filter(cairo.FILTER_BEST)
            c.paint()
            out.write_to_png(path)
        else:
            self.surface.write_to_png(path)


def bride(s, items=(1, 1, 1, 1, 1, 1), veil=None):
    hair, dress, bracelet, earring, nathadi, necklace = items
    s.sprite("GD_body.png", (383, 460))
    s.sprite("GD_dress_2_%d.png" % dress, (397, 418))
    s.sprite("GD_hand.png", (407, 694))
    s.sprite("GD_dress_1_%d.png" % dress, (397, 417))
    s.sprite("GD_necklase_%d.png" % necklace, (381, 791))
    s.sprite("GD_bracelet_%d.png" % bracelet, (352, 613))
    if veil is not None:
        s.sprite("TJ_chunri.png", (386.35, 957.88), anchor=(0.5, 0.98), scale=(1.15, veil))

    def head(s):
        s.sprite("GD_eyeback.png", (385, 910))
        s.sprite("GD_eyeball.png", (385.5, 910))
        s.sprite("GD_face.png", (386, 908))
        s.sprite("GD_nathadi_%d.png" % nathadi, (397, 881))
        s.sprite("GD_hair_%d.png" % hair, (386, 909))
        s.sprite("GD_earring_%d.png" % earring, (383, 874))
    s.group((0, 0), 1.0, head)


def groom_head(s, beard):
    s.sprite("Boy_EyeWhite.png", (388, 667))
    s.sprite("Boy_EyeBall.png", (389, 669))
    s.sprite("Boy_Face.png", (384, 719))
    s.sprite("Boy_Beard_%d.png" % beard, (389, 417))


def groom(s, dress=1, pin=1, shoes=1, beard=0):
    s.sprite("BD_body.png", (376, 452))
    s.sprite("BD_shoes_%d.png" % shoes, (388, 44))
    s.sprite("BD_dress_1_%d.png" % dress, (371, 465))
    s.sprite("BD_hand.png", (392, 711))
    s.sprite("BD_dress_2_%d.png" % dress, (371, 465))
    s.sprite("BD_dressPin_%d.png" % pin, (438, 738))
    s.group((6, 366), 0.26, lambda s: groom_head(s, beard))


def cake(s, items=(1, 1, 1, 1)):
    s.sprite("CD_cake.png", (402, 557))
    s.sprite("CD_pattern_%d.png" % items[0], (409, 669))
    s.sprite("CD_topColor_%d.png" % items[1], (409, 720))
    s.sprite("CD_decoration_%d.png" % items[2], (405, 672))
    s.sprite("CD_top_%d.png" % items[3], (427, 879))


def squeezed(s, body):
    """The tall-screen squeeze every scene applies: 0.8 along y about the centre."""
    s.group((0, 0), (1.0, 0.8), body)


def toolbar(s, shift=130):
    s.sprite("setting_Menu.png", (55, H - 55 + shift))
    s.sprite("setting_Back.png", (W - 55, H - 55 + shift))


def scene_bride(a, out):
    s = Scene(a)

    def body(s):
        s.sprite("GD_bg.png", CENTRE)
        bride(s, (3, 4, 2, 1, 2, 3))
        for i, (x, y) in enumerate(((90, 760), (90, 484), (90, 208), (678, 760), (678, 484), (678, 208))):
            s.sprite("GD_Tool_%d.png" % (i + 1), (x, y))
        toolbar(s)
    squeezed(s, body)
    s.save(os.path.join(out, "assets-bride.png"), 0.5)


def scene_groom(a, out):
    s = Scene(a)

    def body(s):
        s.sprite("BD_bg.png", CENTRE)
        s.group((0, 0), 1.0, lambda s: groom(s, 3, 2, 4, 5))
        for i, (x, y) in enumerate(((90, 655), (90, 376), (678, 655), (678, 376))):
            s.sprite("BD_tool_%d.png" % (i + 1), (x, y))
        toolbar(s)
    squeezed(s, body)
    s.save(os.path.join(out, "assets-groom.png"), 0.5)


def scene_salon(a, out):
    s = Scene(a)

    def body(s):
        s.sprite("BS_Bg.png", CENTRE)
        s.sprite("Boy_EyeWhite.png", (388, 667))
        s.sprite("Boy_EyeBall.png", (389, 669))
        s.sprite("Boy_Face.png", (384, 719))
        s.sprite("BS_RazorInjury.png", (497, 572), opacity=0.8)
        s.sprite("Boy_Beard_0.png", (389, 417))
        hairs = [(404, 235), (411, 278), (382, 290), (348, 369), (452, 336), (364, 408), (398, 394),
                 (329, 246), (500, 266), (294, 308), (558, 315), (263, 246), (520, 356), (230, 320),
                 (570, 422), (196, 394), (465, 416), (242, 420), (524, 454), (285, 438), (562, 524),
                 (203, 495), (243, 537), (521, 494), (452, 510), (337, 514)]
        for i, p in enumerate(hairs):
            s.sprite("BS_Beard_Hair.png", p, flipx=(i % 2 == 0), rot=(i * 7) % 20 - 10)
        brows = [(352, 698), (345, 698), (334, 705), (333, 698), (324, 706), (317, 702), (308, 710),
                 (300, 708), (296, 710), (289, 707), (284, 709), (275, 707), (271, 705), (265, 703),
                 (259, 699), (254, 693), (246, 690), (423, 701), (429, 697), (436, 702), (447, 699),
                 (450, 706), (455, 702), (461, 709), (470, 705), (479, 710), (485, 708), (494, 710),
                 (501, 709), (507, 704), (514, 700), (521, 695), (456, 706)]
        for i, p in enumerate(brows):
            s.sprite("BS_EyeBrowHair.png", p, anchor=(0.9, 0.1), rot=(i * 47) % 360, flipx=(i % 3 == 0))
        foam = [(233, 608), (254, 570), (287, 536), (323, 531), (366, 532), (416, 537), (458, 518)]
        for p in foam[:4]:
            s.sprite("BS_Foam.png", p)
        pw, ph = s.size("BS_Panel.png")
        s.sprite("BS_Panel.png", (W / 2, -130), anchor=(0.5, 0),
                 children=[lambda s: s.sprite("BS_PanelTool_2.png", (pw / 2, ph / 2 + 46))])
        s.sprite("BS_UseTool_1_1.png", (600, 700))
        toolbar(s)
    squeezed(s, body)
    s.save(os.path.join(out, "assets-salon.png"), 0.5)


def scene_cake(a, out):
    s = Scene(a)

    def body(s):
        s.sprite("CD_bg.png", CENTRE)
        s.group((0, 0), 1.0, lambda s: cake(s, (2, 3, 4, 5)))
        s.sprite("CD_panel.png", (384, 10))
        s.sprite("CD_prev.png", (58, 155), opacity=150 / 255.0)
        s.sprite("CD_next.png", (708, 154))
        s.sprite("CD_tool_1.png", (239, 160))
        s.sprite("CD_tool_2.png", (502, 160))
        toolbar(s)
    squeezed(s, body)
    s.save(os.path.join(out, "assets-cake.png"), 0.5)


def ring_parts(r, designs):
    base = (170.5, 114), (163.5, 96)
    if r == 2:
        base = (201.5, 130), (197.5, 130)
    return [lambda s: s.sprite("RD_Ring_%d_2_%d.png" % (r, designs[1]), base[0]),
            lambda s: s.sprite("RD_Ring_%d_3_%d.png" % (r, designs[2]), base[1])]


def scene_ring(a, out):
    s = Scene(a)

    def body(s):
        s.sprite("RD_Bg.png", CENTRE)
        s.sprite("RD_Ring_1_1_2.png", (395, 523), children=ring_parts(1, (2, 3, 4)))
        for k in range(3):
            s.sprite("RD_PanelTool_%d.png" % (k + 1), (184 + 200 * k, 150))
        toolbar(s)
    squeezed(s, body)
    s.save(os.path.join(out, "assets-ring.png"), 0.5)


def scene_ring2(a, out):
    s = Scene(a)

    def body(s):
        s.sprite("RD_Bg.png", CENTRE)
        s.sprite("RD_Ring_2_1_4.png", (401, 519), children=ring_parts(2, (4, 5, 1)))
        for k in range(3):
            s.sprite("RD_PanelTool_%d.png" % (k + 1), (184 + 200 * k, 150))
        toolbar(s)
    squeezed(s, body)
    s.save(os.path.join(out, "assets-ring2.png"), 0.5)


def scene_exchange(a, out, page=1, after=True):
    s = Scene(a)

    def body(s):
        s.sprite("RC_Bg.png", CENTRE)
        d = 200 if after else 0
        if page == 1:
            s.sprite("RC_Boy_Hand_1.png", (411 - d, 632), anchor=(0, 0.5))
            s.sprite("RC_Girl_Hand_1.png", (250 + d, 441), anchor=(1, 0.5))
            s.sprite("RD_Ring_1_1_3.png", (228 + d, 532), scale=0.2, rot=90,
                     children=ring_parts(1, (3, 2, 1)))
        else:
            s.sprite("RC_Boy_Hand_2.png", (542 - d, 510), anchor=(0, 0.5))
            s.sprite("RC_Girl_Hand_2.png", (377 + d, 422), anchor=(1, 0.5), rot=10)
            s.sprite("RD_Ring_2_1_2.png", (551 - d, 534), scale=0.15, rot=-90,
                     children=ring_parts(2, (2, 4, 3)))
        toolbar(s)
    squeezed(s, body)
    s.save(os.path.join(out, "assets-exchange-%d%s.png" % (page, "b" if after else "a")), 0.5)


def scene_tilak(a, out, board=None, veil=1.15):
    s = Scene(a)

    def body(s):
        s.sprite("TJ_bg.png", CENTRE)
        s.group((-150, 44), 0.8, lambda s: groom(s, 2, 3, 2, 7))
        s.group((65, 5), 0.85, lambda s: bride(s, (5, 2, 3, 4, 5, 1), veil=veil))
        if board is None:
            s.sprite("TJP_panel_plate_all.png", (360, 211), children=[
                lambda s: s.sprite("TJP_panel_kanku.png", (207.5, 216)),
                lambda s: s.sprite("TJP_panel_chokha.png", (386.5, 219), opacity=150 / 255.0)])
        else:
            def b(s):
                s.ctx.save()
                s.ctx.set_source_rgba(0, 0, 0, 150 / 255.0)
                s.ctx.paint()
                s.ctx.restore()
                for n in board:
                    s.sprite(n, (384, 720))
            s.group((0, 0), 1.0, b)
            s.sprite("TJP_panel_plate.png", (360, 211), children=[
                lambda s: s.sprite("TJP_panel_coin.png", (215.5, 197), scale=0.5),
                lambda s: s.sprite("TJP_panel_shrifal_girl.png", (386.5, 219), scale=0.5)])
        toolbar(s)
    squeezed(s, body)
    tag = "plain" if board is None else os.path.splitext(board[1])[0]
    s.save(os.path.join(out, "assets-tilak-%s.png" % tag), 0.5)


def scene_photo(a, out):
    s = Scene(a)

    def body(s):
        s.sprite("PV_bg_1.png", CENTRE)
        s.group((-128, -8), 1.0, lambda s: groom(s, 4, 5, 6, 3))
        s.group((89, -30), 1.0, lambda s: bride(s, (6, 7, 8, 9, 10, 2)))
        s.sprite("PV_tablae.png", (385, 139))
        s.group((-10, -40), 0.45, lambda s: cake(s, (3, 2, 5, 4)))
        s.sprite("setting_Menu.png", (60, H - 60 + 130))
        s.sprite("setting_CameraView.png", (W - 60, H - 60 + 130))
        s.sprite("setting_change.png", (W - 60, H - 200 + 130))
    squeezed(s, body)
    s.save(os.path.join(out, "assets-photo.png"), 0.5)


def scene_camera(a, out):
    s = Scene(a)

    def body(s):
        s.sprite("PV_bg_1.png", CENTRE)
        s.sprite("PSV_Focus.png", (384, 550))
        s.sprite("PSV_BlackPart.png", CENTRE)
        s.sprite("PSV_CameraWithStand.png", (384, -130), anchor=(0.5, 0))
        s.sprite("PSV_Camera_button.png", (260, 300))
        s.sprite("PSV_Zoom_scrolling_01.png", (484, 186))
        s.sprite("PSV_whiteMaskPart.png", (338, 191), opacity=0.6)
        s.sprite("setting_Menu.png", (55, H - 55 + 130))
        s.sprite("setting_Back.png", (W - 55, H - 55 + 130), flipx=True)
    squeezed(s, body)
    s.save(os.path.join(out, "assets-camera.png"), 0.5)


def scene_title(a, out):
    s = Scene(a)

    def body(s):
        s.sprite("MS_bg.png", CENTRE)
        s.sprite("setting_Sound_1.png", (50, 554))
        s.sprite("setting_MoreApp.png", (50, 753))
        s.sprite("setting_Share.png", (50, 653))
        s.sprite("vornixPrivacyPolicy.png", (60, H - 60 + 130))
        s.sprite("MS_character.png", (383, 325))
        pw, ph = s.size("MS_play.png")
        s.sprite("MS_playGlow.png", (393 - pw * 0.5 + pw / 2.0, 300 - ph * 0.15 + ph / 2.0))
        s.sprite("MS_play.png", (393, 300), anchor=(0.5, 0.15))
        tw, th = s.size("MS_Title.png")
        s.sprite("MS_titleBack.png", (416, 880))
        s.sprite("MS_Title.png", (416, 880))
    squeezed(s, body)
    s.save(os.path.join(out, "assets-title.png"), 0.5)


def scene_level(a, out, n=3):
    s = Scene(a)

    def body(s):
        s.sprite("LS_bg.png", CENTRE)
        s.sprite("LS_road_strips.png", (384, 112))
        s.sprite("LS_level_%d.png" % n, (409, 556))
        s.sprite("LS_car.png", (143, 172))
        s.sprite("LS_tayar.png", (459, 85), rot=2)
        s.sprite("LS_sun.png", (390, 883 + 130))
        s.sprite("LS_cloud.png", (132, 985))
        s.sprite("setting_Home.png", (55, H - 55 + 130))
    squeezed(s, body)
    s.save(os.path.join(out, "assets-level.png"), 0.5)


def scene_hair(a, out, style=4, step=11):
    s = Scene(a)

    def body(s):
        s.sprite("HD_Bg.png", CENTRE)
        s.sprite("HD_HairStep_1_1.png" if step == 1 else "HD_HairStep_%d_%d.png" % (style, step), (376, 717))
        s.sprite("HD_Hint_2.png", (210, 569), anchor=(0.2, 0.01), rot=-180, scale=(-1, 1))
        s.sprite("HD_ToolJewelry.png", (W / 2, 200))
        toolbar(s)
    squeezed(s, body)
    s.save(os.path.join(out, "assets-hair.png"), 0.5)


def scene_popup(a, out):
    s = Scene(a)

    def body(s):
        s.sprite("BS_Bg.png", CENTRE)
        s.ctx.save()
        s.ctx.set_source_rgba(0, 0, 0, 150 / 255.0)
        s.ctx.paint()
        s.ctx.restore()
        s.sprite("SelectionPopup.png", CENTRE)
        cx, cy = CENTRE
        grid = [(cx - 200, cy + 300), (cx, cy + 300), (cx + 200, cy + 300), (cx - 100, cy + 100), (cx + 100, cy + 100),
                (cx - 200, cy - 100), (cx, cy - 100), (cx + 200, cy - 100), (cx - 100, cy - 300), (cx + 100, cy - 300)]
        fw, fh = s.size("Boy_Face.png")
        for i, p in enumerate(grid):
            kids = [lambda s: s.sprite("Boy_EyeWhite.png", (388 - 384 + fw / 2.0, 667 - 719 + fh / 2.0)),
                    lambda s: s.sprite("Boy_EyeBall.png", (389 - 384 + fw / 2.0, 669 - 719 + fh / 2.0)),
                    lambda s, i=i: s.sprite("Boy_Beard_%d.png" % (i + 1), (389 - 384 + fw / 2.0, 417 - 719 + fh / 2.0))]
            # children under the face first (z -1), then the face, then the beard on top
            s.sprite("Boy_Face.png", p, scale=0.3, opacity=0.0, children=kids[:2])
            s.sprite("Boy_Face.png", p, scale=0.3, children=kids[2:])
        s.sprite("setting_Right.png", (W - 55, H - 55 + 130))
    squeezed(s, body)
    s.save(os.path.join(out, "assets-popup.png"), 0.5)


SCENES = {
    "title": scene_title, "level": scene_level, "hair": scene_hair, "popup": scene_popup,
    "bride": scene_bride, "groom": scene_groom, "salon": scene_salon, "cake": scene_cake,
    "ring": scene_ring, "ring2": scene_ring2,
    "exchange1": lambda a, o: scene_exchange(a, o, 1, True),
    "exchange1a": lambda a, o: scene_exchange(a, o, 1, False),
    "exchange2": lambda a, o: scene_exchange(a, o, 2, True),
    "exchange2a": lambda a, o: scene_exchange(a, o, 2, False),
    "tilak": lambda a, o: scene_tilak(a, o),
    "tilakboard": lambda a, o: scene_tilak(a, o, ["TJP_board.png", "TJP_girl_1.png", "TJP_use_girl_tilak.png",
                                                 "TJP_use_girl_chokha.png", "TJP_fram.png"]),
    "tilakhand": lambda a, o: scene_tilak(a, o, ["TJP_board.png", "TJP_girl_hand.png", "TJP_use_girl_tilak.png",
                                                "TJP_use_girl_chokha.png", "TJP_panel_coin.png",
                                                "TJP_panel_shrifal_girl.png", "TJP_fram.png"]),
    "tilakboy": lambda a, o: scene_tilak(a, o, ["TJP_board.png", "TJP_boy_1.png", "TJP_use_boy_tilak.png",
                                               "TJP_use_boy_chokha.png", "TJP_fram.png"]),
    "tilakboyhand": lambda a, o: scene_tilak(a, o, ["TJP_board.png", "TJP_boy_hand.png", "TJP_use_girl_tilak.png",
                                                   "TJP_use_girl_chokha.png", "TJP_panel_coin.png",
                                                   "TJP_panel_shrifal_boy.png", "TJP_fram.png"]),
    "photo": scene_photo, "camera": scene_camera,
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--scene", nargs="*", default=sorted(SCENES))
    ap.add_argument("--docs", action="store_true", help="write only the side-by-side pairs kept in docs/")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    if a.docs:
        docs(a.assets, a.out)
        return
    for n in a.scene:
        SCENES[n](a.assets, a.out)
        print("preview:", n)



DOCS = {
    "assets-bride.png": ["bride", "tilak"],
    "assets-groom.png": ["salon", "groom"],
    "assets-cake.png": ["cake", "photo"],
    "assets-ring.png": ["ring", "exchange1"],
}
FILES = {"bride": "assets-bride.png", "tilak": "assets-tilak-plain.png", "salon": "assets-salon.png",
         "groom": "assets-groom.png", "cake": "assets-cake.png", "photo": "assets-photo.png",
         "ring": "assets-ring.png", "exchange1": "assets-exchange-1b.png"}


def docs(assets, out):
    """The pairs of scenes kept in docs/, side by side."""
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        for n in sorted({s for pair in DOCS.values() for s in pair}):
            SCENES[n](assets, tmp)
        for name, pair in DOCS.items():
            imgs = [cairo.ImageSurface.create_from_png(os.path.join(tmp, FILES[p])) for p in pair]
            w = sum(i.get_width() for i in imgs)
            sheet = cairo.ImageSurface(cairo.FORMAT_RGB24, w, imgs[0].get_height())
            c = cairo.Context(sheet)
            x = 0
            for i in imgs:
                c.set_source_surface(i, x, 0)
                c.paint()
                x += i.get_width()
            sheet.write_to_png(os.path.join(out, name))
            print("preview:", name)


if __name__ == "__main__":
    main()

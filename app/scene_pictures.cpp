#include "app/scene_pictures.h"

#include <algorithm>
#include <string>

#include "activities/dressup/figures.h"
#include "app/game_state.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/stage.h"
#include "screens/level_screen.h"

namespace {

using Names = std::vector<std::string>;

void add(Names& out, const Names& more) { out.insert(out.end(), more.begin(), more.end()); }

Names numberedRange(const char* format, int from, int to) {
    Names out;
    for (int i = from; i <= to; ++i) out.push_back(figures::numbered(format, i));
    return out;
}

Names toolbar() { return {"setting_Menu.png", "setting_Back.png"}; }

Names bride() {
    return {"GD_body.png",
            "GD_hand.png",
            "GD_eyeback.png",
            "GD_eyeball.png",
            "GD_face.png",
            figures::numbered("GD_dress_1_%d.png", DressUpItem[2]),
            figures::numbered("GD_dress_2_%d.png", DressUpItem[2]),
            figures::numbered("GD_necklase_%d.png", DressUpItem[6]),
            figures::numbered("GD_bracelet_%d.png", DressUpItem[3]),
            figures::numbered("GD_nathadi_%d.png", DressUpItem[5]),
            figures::numbered("GD_hair_%d.png", DressUpItem[1]),
            figures::numbered("GD_earring_%d.png", DressUpItem[4])};
}

Names groom() {
    return {"BD_body.png",
            "BD_hand.png",
            "Boy_EyeWhite.png",
            "Boy_EyeBall.png",
            "Boy_Face.png",
            figures::numbered("BD_shoes_%d.png", boydressUpItem[4]),
            figures::numbered("BD_dress_1_%d.png", boydressUpItem[1]),
            figures::numbered("BD_dress_2_%d.png", boydressUpItem[1]),
            figures::numbered("BD_dressPin_%d.png", boydressUpItem[3]),
            figures::numbered("Boy_Beard_%d.png", WhichBeard)};
}

Names cake() {
    return {"CD_cake.png", figures::numbered("CD_pattern_%d.png", cakeItem[1]),
            figures::numbered("CD_topColor_%d.png", cakeItem[2]), figures::numbered("CD_decoration_%d.png", cakeItem[3]),
            figures::numbered("CD_top_%d.png", cakeItem[4])};
}

// The ring design starts every visit from design 1; the ring exchange shows what was chosen.
Names rings(bool chosen) {
    Names out;
    for (int r = 0; r < 2; ++r)
        for (int p = 0; p < 3; ++p) out.push_back(figures::ringPicture(r, p, chosen ? WhichRing[r][p] : 1));
    return out;
}

}  // namespace

std::vector<std::string> scenePictures(const std::string& c) {
    Names out;
    if (c == "SplashScreen") {
        out = {"splash-screen.png"};
    } else if (c == "MainScreen") {
        out = {"MS_bg.png", "MS_character.png", "MS_play.png", "MS_playGlow.png", "MS_Title.png", "MS_titleBack.png",
               "setting_MoreApp.png", "setting_Share.png", "vornixPrivacyPolicy.png", "star1.png",
               Music == 1 ? "setting_Sound_1.png" : "setting_Sound_0.png"};
    } else if (c == "LevelScreen") {
        out = {"LS_bg.png", "LS_road_strips.png", "LS_car.png", "LS_tayar.png", "LS_sun.png", "LS_cloud.png",
               "setting_Home.png", "star1.png"};
        add(out, numberedRange("LS_level_%d.png", 1, 9));
    } else if (c == "BoyBeardSalon") {
        out = {"BS_Bg.png", "BS_Beard_Hair.png", "BS_EyeBrowHair.png", "BS_Foam.png", "BS_Panel.png",
               "BS_RazorInjury.png", "BS_UseTool_2_2.png", "BS_UseTool_2_3.png", "BS_UseTool_2_Brush.png",
               "BS_UseTool_4_Brush.png", "Boy_EyeBall.png", "Boy_EyeWhite.png", "Boy_Face.png", "SelectionPopup.png",
               "setting_Right.png"};
        add(out, toolbar());
        add(out, numberedRange("BS_PanelTool_%d.png", 1, 6));
        add(out, numberedRange("BS_UseTool_%d_1.png", 1, 6));
        add(out, numberedRange("Boy_Beard_%d.png", 0, 10));
    } else if (c == "HairDesign") {
        out = {"HD_Bg.png", "HD_HairStep_1_1.png", "HD_ToolJewelry.png", "SelectionPopup.png", "setting_Right.png"};
        add(out, toolbar());
        add(out, numberedRange("HD_Hint_%d.png", 1, 3));
        add(out, numberedRange("HD_PopupItem_%d.png", 1, 5));
    } else if (c == "girl_dressup") {
        out = {"GD_bg.png", "ToolCompletion.png", "star1.png"};
        add(out, toolbar());
        add(out, bride());
        add(out, numberedRange("GD_Tool_%d.png", 1, 6));
    } else if (c == "boy_dressup") {
        out = {"BD_bg.png", "ToolCompletion.png", "star1.png"};
        add(out, toolbar());
        add(out, groom());
        add(out, numberedRange("BD_tool_%d.png", 1, 4));
    } else if (c == "RingDecoration") {
        out = {"RD_Bg.png"};
        add(out, toolbar());
        add(out, rings(false));
        add(out, numberedRange("RD_PanelTool_%d.png", 1, 3));
    } else if (c == "cakeDecoration") {
        out = {"CD_bg.png", "CD_next.png", "CD_panel.png", "CD_prev.png", "ToolCompletion.png", "star1.png"};
        add(out, toolbar());
        add(out, cake());
        add(out, numberedRange("CD_tool_%d.png", 1, 4));
    } else if (c == "tilakJal") {
        out = {"TJ_bg.png", "TJ_chunri.png", "TJP_board.png", "TJP_boy_1.png", "TJP_boy_hand.png", "TJP_fram.png",
               "TJP_girl_1.png", "TJP_girl_hand.png", "TJP_panel_chokha.png", "TJP_panel_chunari.png",
               "TJP_panel_coin.png", "TJP_panel_kanku.png", "TJP_panel_plate.png", "TJP_panel_plate_all.png",
               "TJP_panel_shrifal_boy.png", "TJP_panel_shrifal_girl.png", "TJP_use_boy_chokha.png",
               "TJP_use_boy_tilak.png", "TJP_use_girl_chokha.png", "TJP_use_girl_tilak.png"};
        add(out, toolbar());
        add(out, bride());
        add(out, groom());
    } else if (c == "RingCeremony") {
        out = {"RC_Bg.png", "RC_Boy_Hand_1.png", "RC_Boy_Hand_2.png", "RC_Girl_Hand_1.png", "RC_Girl_Hand_2.png"};
        add(out, toolbar());
        add(out, rings(true));
    } else if (c == "PhotoShoot1") {
        out = {"PV_tablae.png", "setting_CameraView.png", "setting_Menu.png", "setting_change.png",
               figures::numbered("PV_bg_%d.png", BackgroundCount),
               // The change button's next backdrop.
               figures::numbered("PV_bg_%d.png", BackgroundCount % 5 + 1)};
        add(out, bride());
        add(out, groom());
        add(out, cake());
    } else if (c == "Photoshoot") {
        out = {"PSV_Focus.png", "PSV_BlackPart.png", "PSV_CameraWithStand.png", "PSV_Camera_button.png",
               "PSV_Zoom_scrolling_01.png", "PSV_Zoom_scrolling_02.png", "PSV_Zoom_scrolling_03.png",
               "PSV_whiteMaskPart.png", "PV_bg_1.png", "PSV_Frame.png", "setting_Close.png", "setting_Share.png",
               "setting_Save.png", "setting_Menu.png", "setting_Back.png",
               figures::numbered("PV_bg_%d.png", BackgroundCount)};
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::string> scenesAfter(const std::string& c) {
    if (c == "SplashScreen") return {"MainScreen"};
    if (c == "MainScreen") return {"LevelScreen"};
    // The map opens on the page of the level played last; that level is the likely tap.
    if (c == "LevelScreen") return {LevelScreen::levelScene(std::clamp(whichLevel, 1, 9)), "MainScreen"};
    if (c == "Photoshoot") return {"PhotoShoot1", "LevelScreen"};
    if (c == "PhotoShoot1") return {"Photoshoot", "LevelScreen"};
    static const char* const kNext[][2] = {
        {"BoyBeardSalon", "HairDesign"},      {"HairDesign", "girl_dressup"},   {"girl_dressup", "boy_dressup"},
        {"boy_dressup", "RingDecoration"},    {"RingDecoration", "cakeDecoration"}, {"cakeDecoration", "tilakJal"},
        {"tilakJal", "RingCeremony"},         {"RingCeremony", "PhotoShoot1"},
    };
    for (const auto& row : kNext)
        if (c == row[0]) return {row[1], "LevelScreen"};
    return {};
}

void installPicturePrefetch() {
    // The groom's face, eyes and beards share a page: the beard popup's ten small faces and every
    // full-size groom then draw their parts in one call instead of four each.
    Names face = {"Boy_Face.png", "Boy_EyeWhite.png", "Boy_EyeBall.png"};
    add(face, numberedRange("Boy_Beard_%d.png", 0, 10));
    eng::TextureCache::shared().definePage("groom face page", face);
    eng::Stage::shared().setSceneEnterHook([](eng::Scene& scene) {
        if (scene.children().empty()) return;
        // Its own pictures stay wanted too: popups and animations show some of them later.
        const std::string cls = scene.children().front()->className();
        Names wanted = scenePictures(cls);
        for (const auto& next : scenesAfter(cls)) add(wanted, scenePictures(next));
        eng::TextureCache::shared().prefetch(wanted);
    });
}

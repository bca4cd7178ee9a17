#!/usr/bin/env bash
# shellcheck disable=SC2154,SC1111  # arrays filled by name through args(); the “” are the texts' own
# Draws every picture and the program icon into assets/<program>/.
# Needs ImageMagick 6 (convert), fonts-wqy-microhei and fonts-dejavu-core. Re-running gives the
# same bytes.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
font=${FONT:-/usr/share/fonts/truetype/wqy/wqy-microhei.ttc}
# Micro Hei draws ╯□╰ as tiny marks; DejaVu's are cell-high.
symbol_font=${SYMBOL_FONT:-/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf}
for f in "$font" "$symbol_font"; do
    [ -r "$f" ] || { echo "missing font $f (fonts-wqy-microhei, fonts-dejavu-core)" >&2; exit 1; }
done

blue='#6ABADF'       # theme_blue, RGB(106,186,223)
blue_dark='#4C9FC9'  # pressed / hover faces
blue_line='#B5DFF2'  # thin lighter border of the buttons
grey='#A6A6A6'       # hover ground of the caption buttons

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

png_out=(-strip -define 'png:exclude-chunks=date,time,bKGD')
jpg_out=(-strip -quality 95 -sampling-factor 1x1 -interlace none)

# Advance width in pixels of a text at a point size (72 dpi, so points are pixels).
measure() {
    convert -debug annotate xc: -font "${tfont:-$font}" -pointsize "$1" -annotate +0+0 "$2" null: 2>&1 |
        sed -n 's/.*Metrics: text: .*; width: \([0-9]*\);.*/\1/p' | head -n 1 | grep . ||
        { echo "cannot measure '$2'" >&2; kill $$; }
}

# Draw arguments for a text with its baseline at y: text SIZE X Y TEXT [COLOUR]
text() {
    printf '%s\0' -font "${tfont:-$font}" -pointsize "$1" -fill "${5:-white}" -stroke none \
        -annotate "+$2+$3" "$4"
}

# A text centred horizontally in a width: centred WIDTH SIZE Y TEXT
centred() {
    local w
    w=$(measure "$2" "$4")
    text "$2" $((($1 - w) / 2)) "$3" "$4"
}

# Runs of (size, text) on one baseline from x: runs X Y SIZE TEXT [SIZE TEXT]...
runs() {
    local x=$1 y=$2
    shift 2
    while [ $# -gt 0 ]; do
        text "$1" "$x" "$y" "$2"
        x=$((x + $(measure "$1" "$2")))
        shift 2
    done
}

# Width of runs: runs_width SIZE TEXT [SIZE TEXT]...
runs_width() {
    local w=0
    while [ $# -gt 0 ]; do
        w=$((w + $(measure "$1" "$2")))
        shift 2
    done
    echo "$w"
}

args() { mapfile -d '' -t "$1" < <("${@:2}"); }

# A button face: face OUT W H FILL BORDER SIZE WORD [GROUND]
# A rounded plate on the ground colour, one white word centred on it.
face() {
    local out=$1 w=$2 h=$3 fill=$4 border=$5 size=$6 word=$7 ground=${8:-$blue}
    local tw x y a
    tw=$(measure "$size" "$word")
    x=$(((w - tw) / 2))
    # The ink of a CJK glyph is centred about 0.37 em above its baseline.
    y=$(((h * 50 + size * 37 + 50) / 100))
    args a text "$size" "$x" "$y" "$word"
    convert -size "${w}x${h}" "xc:$ground" \
        -fill "$fill" -stroke "$border" -strokewidth 1 \
        -draw "roundrectangle 0.5,0.5 $((w - 1)).5,$((h - 1)).5 3,3" \
        "${a[@]}" "${jpg_out[@]}" "$out"
}

# ---------------------------------------------------------------- reader
d=$root/assets/reader
mkdir -p "$d"

# The window stretches this picture to its 800x545 client area: draw at that size and scale it
# up, so that the name keeps its shape once shown.
args a text 15 10 18 "墨桐轩美文"
args b text 12 $((10 + 5 + $(measure 15 "墨桐轩美文"))) 18 "1.0"
convert -size 800x545 "xc:$blue" "${a[@]}" "${b[@]}" -filter Lanczos -resize '800x600!' \
    "${png_out[@]}" "PNG24:$d/background.png"

for g in normal hover; do
    ground=$blue
    suffix=
    if [ $g = hover ]; then ground=$grey; suffix=_hover; fi
    convert -size 25x25 "xc:$ground" -fill white -stroke none \
        -draw "rectangle 7,12 17,13" "${png_out[@]}" "PNG24:$d/minimize$suffix.png"
    convert -size 25x25 "xc:$ground" -stroke white -strokewidth 1.6 -fill none \
        -draw "line 8,8 17,17" -draw "line 17,8 8,17" "${png_out[@]}" "PNG24:$d/close$suffix.png"
done

face "$d/next.jpg" 75 27 '#5AB0DA' "$blue_line" 14 "发现"
face "$d/next_hover.jpg" 75 27 "$blue_dark" '#8CC8E6' 14 "发现"

args a text 16 14 26 "墨桐轩温馨提示："
x=$((26 + $(measure 14 "o(")))
args b1 text 14 26 57 "o("
tfont=$symbol_font args b2 text 13 "$x" 57 "╯□╰"
x=$((x + $(tfont=$symbol_font measure 13 "╯□╰")))
args b3 text 14 "$x" 57 ")o网络未连接，您不能欣赏到好美文啦，"
args c text 14 26 79 "请检查网络后重试！"
convert -size 380x114 "xc:$blue" "${a[@]}" \
    -stroke '#A3D5ED' -strokewidth 1 -draw "line 14,35.5 366,35.5" \
    "${b1[@]}" "${b2[@]}" "${b3[@]}" "${c[@]}" "${jpg_out[@]}" "$d/offline_notice.jpg"

face "$d/ok_button.jpg" 72 24 "$blue" '#C8E8F6' 13 "确定"

# ---------------------------------------------------------------- common
d=$root/assets/common
mkdir -p "$d"

# One 64x64 image, 32 bits with alpha. The stroke thickens the thin face for the 16-pixel tray.
args a text 44 0 0 "墨"
mo=$(measure 44 "墨")
convert -size 64x64 xc:none -fill "$blue" -stroke none \
    -draw "roundrectangle 1,1 62,62 13,13" \
    -font "$font" -pointsize 44 -fill white -stroke white -strokewidth 0.8 \
    -annotate "+$(((64 - mo) / 2))+48" "墨" \
    "${png_out[@]}" "PNG32:$tmp/icon.png"
convert "$tmp/icon.png" -strip "ICO:$d/program.ico"

# ---------------------------------------------------------------- unsetup
d=$root/assets/unsetup
mkdir -p "$d"

# Logo square 58x58 beside the name in 34-pixel type, the pair centred in the upper half.
name_w=$(measure 34 "墨桐轩美文")
lx=$(((350 - (58 + 14 + name_w)) / 2))
ly=22
args a text 14 $((lx + 8)) $((ly + 25)) "墨桐轩"
args b text 18 $((lx + 11)) $((ly + 48)) "美文"
args c text 34 $((lx + 72)) $((ly + 42)) "墨桐轩美文"
args q centred 350 15 128 "确定要卸载国内首个美文客户端么？"
convert -size 350x200 "xc:$blue" \
    -fill none -stroke white -strokewidth 2 \
    -draw "roundrectangle $((lx + 1)),$((ly + 1)) $((lx + 57)),$((ly + 57)) 6,6" \
    -stroke '#A3D5ED' -strokewidth 1 -draw "line $((lx + 8)),$((ly + 30)).5 $((lx + 50)),$((ly + 30)).5" \
    "${a[@]}" "${b[@]}" "${c[@]}" "${q[@]}" "${jpg_out[@]}" "$d/background.jpg"

face "$d/remove.jpg" 60 25 "$blue_dark" "$blue_line" 14 "卸载"
face "$d/cancel.jpg" 60 25 "$blue_dark" "$blue_line" 14 "取消"

# ---------------------------------------------------------------- setup
d=$root/assets/setup
mkdir -p "$d"

args slogan text 12 14 229 "墨桐轩 为用户体验而生！"
page() { # page OUT DRAW-ARGS...
    local out=$1
    shift
    convert -size 480x240 "xc:$blue" "$@" "${slogan[@]}" "${png_out[@]}" "PNG32:$out"
}
heading() { # heading TEXT: top left, with a thin rule under it
    text 18 20 34 "$1"
    printf '%s\0' -stroke '#A3D5ED' -strokewidth 1 -draw "line 20,44.5 460,44.5" -stroke none
}

args h centred 480 22 38 "欢迎使用【墨桐轩美文】"
w1=$(runs_width 14 "国内文学类网站" 18 "首个" 14 "推出美文文章阅读客户端。")
args l1 runs $(((480 - w1) / 2)) 80 14 "国内文学类网站" 18 "首个" 14 "推出美文文章阅读客户端。"
args l2 text 14 56 110 "墨桐轩美文是一款简洁方便的美文阅读软件，"
args l3 runs 56 132 14 "为广大文学爱好者，打造" 18 "真正" 14 "的纯净文学。"
args n1 text 12 56 160 "注：本程序将安装“墨桐轩美文”到您的计算机。"
args n2 text 12 56 178 "单击“下一步”继续进行安装。单击“取消”可退出本程序安装。"
page "$d/welcome.png" "${h[@]}" "${l1[@]}" "${l2[@]}" "${l3[@]}" "${n1[@]}" "${n2[@]}"

args h heading "安装目录"
args t text 13 30 128 "已为您挑选“墨桐轩美文”最佳安装目录（直接点击“下一步”）："
page "$d/folder.png" "${h[@]}" \
    -fill none -stroke '#D2ECF8' -strokewidth 1 -draw "rectangle 28.5,78.5 450.5,104.5" -stroke none \
    "${t[@]}"

args h heading "推荐关注"
args t text 12 18 82 "是否关注墨桐轩（点击下面进行关注，可第一时间可以获取到墨桐轩最新动态）"
page "$d/agreement.png" "${h[@]}" "${t[@]}"

# A faint track under the white progress bar (25..455, top 79, 8 high).
args h heading "安装进度"
page "$d/install.png" "${h[@]}" -fill '#8CCBE8' -stroke none -draw "rectangle 25,79 454,86"

face "$d/next.jpg" 65 22 "$blue" "$blue_line" 13 "下一步"
face "$d/back.jpg" 65 22 "$blue" "$blue_line" 13 "上一步"
face "$d/cancel.jpg" 65 22 "$blue" "$blue_line" 13 "取消"
face "$d/browse.jpg" 65 22 "$blue" "$blue_line" 13 "更改"
face "$d/install_button.jpg" 65 22 "$blue" "$blue_line" 13 "安装"
face "$d/finish.jpg" 65 22 "$blue" "$blue_line" 13 "完成"

# Follow links: a 32x32 logo at 4,4 and the words beside it, over transparency.
args t text 15 42 26 "新浪微博"
convert -size 140x40 xc:none \
    -fill '#E8242E' -stroke none -draw "ellipse 19,23 15,11 0,360" \
    -fill white -draw "ellipse 18,24 10,7 0,360" \
    -fill '#2B2B2B' -draw "circle 17,24 17,28.5" \
    -fill white -draw "circle 15.5,22.5 15.5,23.8" \
    -fill none -stroke '#F6A623' -strokewidth 2.2 -draw "ellipse 27,15 10,10 275,355" \
    -strokewidth 1.8 -draw "ellipse 27,15 5,5 280,350" \
    -stroke none "${t[@]}" "${png_out[@]}" "PNG32:$d/microblog.png"

args t text 15 42 26 "墨桐轩QQ"
convert -size 140x40 xc:none -stroke none \
    -fill '#1E1E1E' -draw "ellipse 19,21 11,15 0,360" \
    -fill white -draw "ellipse 19,25 7.5,9.5 0,360" \
    -fill white -draw "ellipse 15.8,12.5 2.5,3.2 0,360" -draw "ellipse 22.2,12.5 2.5,3.2 0,360" \
    -fill '#1E1E1E' -draw "circle 16.4,13.2 16.4,14.5" -draw "circle 21.6,13.2 21.6,14.5" \
    -fill '#F7B21A' -draw "ellipse 19,17.6 3,1.4 0,360" \
    -fill '#E0332B' -draw "roundrectangle 11,20 27,22.5 1,1" \
    -fill '#F7B21A' -draw "ellipse 13,36 4.5,2 0,360" -draw "ellipse 25,36 4.5,2 0,360" \
    "${t[@]}" "${png_out[@]}" "PNG32:$d/qq.png"

echo "pictures drawn under $root/assets"

#!/usr/bin/env python3
"""Writes the item templates (assets/templates/GameItems/*.json) and their
icons (assets/textures/items/*.png). Every model is built from primitives;
its icon is the same parts drawn from the front, shaded, on a clear ground.
Run from anywhere: python3 assets/textures/items/generate_items.py"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../tools"))
from pngfile import write_png  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATES = os.path.join(HERE, "..", "..", "templates", "GameItems")
ICON = 128
LANGS = ["rus", "eng", "ger", "fre", "spa", "por", "tur", "ita", "ara", "ind", "zho", "zhoTrad", "kor", "jpn"]

METAL = [0.32, 0.33, 0.35]
DARK_METAL = [0.12, 0.12, 0.13]
WOOD = [0.36, 0.22, 0.12]
BRASS = [0.62, 0.48, 0.2]
RUST = [0.42, 0.2, 0.1]
RED = [0.55, 0.06, 0.05]
CLOTH = [0.2, 0.22, 0.16]
PLASTIC = [0.08, 0.08, 0.09]
PAPER = [0.7, 0.66, 0.55]
FILM = [0.1, 0.07, 0.05]

# part: (mesh, position, scale, z-rotation in degrees, colour)
ITEMS = {
    "Flashlight": dict(ident="flashlight", type=4, stack=1, parts=[
        ("Cylinder", [0, 0, 0], [0.05, 0.09, 0.05], 90, PLASTIC),
        ("Cylinder", [0.11, 0, 0], [0.075, 0.03, 0.075], 90, DARK_METAL),
        ("Cylinder", [0.145, 0, 0], [0.065, 0.006, 0.065], 90, [0.9, 0.85, 0.6]),
        ("Cube", [-0.02, 0.03, 0], [0.04, 0.015, 0.02], 0, RED)],
        name=["Фонарик", "Flashlight", "Taschenlampe", "Lampe torche", "Linterna", "Lanterna", "El feneri", "Torcia",
              "مصباح يدوي", "Senter", "手电筒", "手電筒", "손전등", "懐中電灯"],
        descr=["Старый фонарик. Батарейки ещё живы.", "An old flashlight. The batteries still hold.",
               "Eine alte Taschenlampe. Die Batterien halten noch.", "Une vieille lampe. Les piles tiennent encore.",
               "Una linterna vieja. Las pilas aún aguantan.", "Uma lanterna velha. As pilhas ainda funcionam.",
               "Eski bir el feneri. Piller hâlâ dayanıyor.", "Una vecchia torcia. Le pile reggono ancora.",
               "مصباح قديم. البطاريات ما زالت تعمل.", "Senter tua. Baterainya masih bertahan.",
               "一支旧手电筒。电池还能用。", "一支舊手電筒。電池還能用。", "낡은 손전등. 배터리는 아직 버틴다.",
               "古い懐中電灯。電池はまだ持つ。"]),
    "Lockpick": dict(ident="lockpick", type=4, stack=5, count=1, canDestroy=True, parts=[
        ("Cube", [0, 0, 0], [0.16, 0.008, 0.004], 0, METAL),
        ("Cube", [0.082, 0.008, 0], [0.012, 0.02, 0.004], 0, METAL),
        ("Cube", [-0.1, 0, 0], [0.05, 0.02, 0.01], 0, RED)],
        name=["Отмычка", "Lockpick", "Dietrich", "Crochet", "Ganzúa", "Gazua", "Maymuncuk", "Grimaldello", "أداة فتح الأقفال",
              "Pembuka kunci", "开锁器", "開鎖器", "자물쇠 따개", "ピッキングツール"],
        descr=["Тонкий крючок. Одна отмычка на один замок.", "A thin hook. One pick for one lock.",
               "Ein dünner Haken. Ein Dietrich pro Schloss.", "Un crochet fin. Un crochet par serrure.",
               "Un gancho fino. Una ganzúa por cerradura.", "Um gancho fino. Uma gazua por fechadura.",
               "İnce bir kanca. Her kilit için bir maymuncuk.", "Un gancio sottile. Un grimaldello per serratura.",
               "خطاف رفيع. أداة واحدة لكل قفل.", "Kait tipis. Satu untuk satu gembok.", "一根细钩。一把锁用一根。",
               "一根細鉤。一把鎖用一根。", "가느다란 갈고리. 자물쇠 하나에 하나.", "細い鉤。錠ひとつに一本。"]),
    "Sledgehammer": dict(ident="sledgehammer", type=4, stack=1, event="TakeSledgehammer", parts=[
        ("Cylinder", [0, -0.1, 0], [0.035, 0.38, 0.035], 0, WOOD),
        ("Cube", [0, 0.3, 0], [0.26, 0.1, 0.1], 0, DARK_METAL),
        ("Cube", [0.14, 0.3, 0], [0.02, 0.11, 0.11], 0, RUST)],
        name=["Кувалда", "Sledgehammer", "Vorschlaghammer", "Masse", "Mazo", "Marreta", "Balyoz", "Mazza", "مطرقة ثقيلة",
              "Palu godam", "大锤", "大錘", "오함마", "大ハンマー"],
        descr=["Тяжёлая. Тонкую стену она пробьёт.", "Heavy. It will break through a thin wall.",
               "Schwer. Eine dünne Wand hält ihm nicht stand.", "Lourde. Elle percera un mur mince.",
               "Pesado. Atravesará una pared delgada.", "Pesada. Vai romper uma parede fina.",
               "Ağır. İnce bir duvarı yıkar.", "Pesante. Sfonderà un muro sottile.", "ثقيلة. ستخترق جداراً رقيقاً.",
               "Berat. Bisa menembus dinding tipis.", "很沉。能砸穿一堵薄墙。", "很沉。能砸穿一堵薄牆。",
               "무겁다. 얇은 벽쯤은 부술 수 있다.", "重い。薄い壁なら打ち破れる。"]),
    "KeyHouse": dict(ident="key_house", type=4, stack=1, parts=[
        ("Cylinder", [-0.04, 0, 0], [0.04, 0.004, 0.04], 90, BRASS),
        ("Cube", [0.03, 0, 0], [0.1, 0.012, 0.004], 0, BRASS),
        ("Cube", [0.065, -0.012, 0], [0.012, 0.014, 0.004], 0, BRASS),
        ("Cube", [0.04, -0.01, 0], [0.01, 0.01, 0.004], 0, BRASS)],
        name=["Ключ от дома", "House key", "Hausschlüssel", "Clé de la maison", "Llave de la casa", "Chave da casa",
              "Ev anahtarı", "Chiave di casa", "مفتاح المنزل", "Kunci rumah", "房门钥匙", "房門鑰匙", "집 열쇠", "家の鍵"],
        descr=["Потёртый латунный ключ. Бирка с надписью стёрлась.", "A worn brass key. The tag has faded.",
               "Ein abgegriffener Messingschlüssel. Das Schild ist verblasst.",
               "Une clé en laiton usée. L'étiquette s'est effacée.", "Una llave de latón gastada. La etiqueta se borró.",
               "Uma chave de latão gasta. A etiqueta desbotou.", "Aşınmış pirinç bir anahtar. Etiketi silinmiş.",
               "Una chiave d'ottone consumata. L'etichetta è sbiadita.", "مفتاح نحاسي بالٍ. بهتت بطاقته.",
               "Kunci kuningan usang. Labelnya sudah pudar.", "一把磨旧的黄铜钥匙。标签已褪色。",
               "一把磨舊的黃銅鑰匙。標籤已褪色。", "닳은 놋쇠 열쇠. 꼬리표가 바랬다.", "すり減った真鍮の鍵。札の字は消えている。"]),
    "KeyTheatre": dict(ident="key_theatre", type=4, stack=1, parts=[
        ("Cylinder", [-0.045, 0, 0], [0.05, 0.004, 0.05], 90, DARK_METAL),
        ("Cube", [0.035, 0, 0], [0.11, 0.012, 0.004], 0, DARK_METAL),
        ("Cube", [0.075, -0.014, 0], [0.014, 0.018, 0.004], 0, DARK_METAL),
        ("Cube", [-0.045, 0, -0.004], [0.02, 0.02, 0.004], 45, RED)],
        name=["Ключ от театра", "Theatre key", "Theaterschlüssel", "Clé du théâtre", "Llave del teatro",
              "Chave do teatro", "Tiyatro anahtarı", "Chiave del teatro", "مفتاح المسرح", "Kunci teater", "剧院钥匙",
              "劇院鑰匙", "극장 열쇠", "劇場の鍵"],
        descr=["Тяжёлый ключ с красной меткой.", "A heavy key with a red mark.", "Ein schwerer Schlüssel mit roter Markierung.",
               "Une lourde clé marquée de rouge.", "Una llave pesada con una marca roja.",
               "Uma chave pesada com uma marca vermelha.", "Kırmızı işaretli ağır bir anahtar.",
               "Una chiave pesante con un segno rosso.", "مفتاح ثقيل عليه علامة حمراء.",
               "Kunci berat dengan tanda merah.", "一把带红色记号的沉重钥匙。", "一把帶紅色記號的沉重鑰匙。",
               "붉은 표시가 있는 무거운 열쇠.", "赤い印のついた重い鍵。"]),
    "KeyTransitions": dict(ident="key_transitions", type=4, stack=1, parts=[
        ("Cylinder", [-0.04, 0, 0], [0.045, 0.004, 0.045], 90, RUST),
        ("Cube", [0.03, 0, 0], [0.1, 0.014, 0.004], 0, RUST),
        ("Cube", [0.06, -0.014, 0], [0.01, 0.016, 0.004], 0, RUST),
        ("Cylinder", [-0.09, 0.02, 0], [0.006, 0.05, 0.006], 30, CLOTH)],
        name=["Ключ на верёвке", "Key on a rope", "Schlüssel an einer Schnur", "Clé au bout d'une corde",
              "Llave con cuerda", "Chave numa corda", "İpe bağlı anahtar", "Chiave con la corda", "مفتاح على حبل",
              "Kunci bertali", "拴绳的钥匙", "拴繩的鑰匙", "끈 달린 열쇠", "紐付きの鍵"],
        descr=["Ржавый ключ на истрёпанной верёвке.", "A rusty key on a frayed rope.",
               "Ein rostiger Schlüssel an einer ausgefransten Schnur.", "Une clé rouillée au bout d'une corde effilochée.",
               "Una llave oxidada en una cuerda deshilachada.", "Uma chave enferrujada numa corda puída.",
               "Yıpranmış bir ipe bağlı paslı bir anahtar.", "Una chiave arrugginita su una corda sfilacciata.",
               "مفتاح صدئ على حبل مهترئ.", "Kunci berkarat pada tali yang usang.", "一把拴在破绳上的锈钥匙。",
               "一把拴在破繩上的鏽鑰匙。", "해진 끈에 달린 녹슨 열쇠.", "ほつれた紐につながった錆びた鍵。"]),
    "Handgun": dict(ident="handgun", type=3, stack=1, use=True, parts=[
        ("Cube", [0.03, 0.04, 0], [0.2, 0.045, 0.03], 0, DARK_METAL),
        ("Cube", [-0.05, -0.03, 0], [0.045, 0.11, 0.028], -12, PLASTIC),
        ("Cube", [0.0, -0.0, 0], [0.03, 0.02, 0.02], 0, DARK_METAL),
        ("Cylinder", [0.14, 0.045, 0], [0.012, 0.01, 0.012], 90, PLASTIC)],
        name=["Пистолет", "Handgun", "Pistole", "Pistolet", "Pistola", "Pistola", "Tabanca", "Pistola", "مسدس", "Pistol",
              "手枪", "手槍", "권총", "拳銃"],
        descr=["Заряжается патронами для пистолета.", "Takes handgun ammunition.", "Verschießt Pistolenmunition.",
               "Utilise des munitions de pistolet.", "Usa munición de pistola.", "Usa munição de pistola.",
               "Tabanca mermisi kullanır.", "Usa munizioni per pistola.", "يستخدم ذخيرة المسدس.", "Memakai amunisi pistol.",
               "使用手枪子弹。", "使用手槍子彈。", "권총탄을 쓴다.", "拳銃弾を使う。"]),
    "HandgunAmmo": dict(ident="ammo_handgun", type=1, stack=30, count=12, canDestroy=True, parts=[
        ("Cube", [0, 0, 0], [0.09, 0.06, 0.04], 0, [0.3, 0.26, 0.14]),
        ("Cube", [0, 0.035, 0], [0.092, 0.01, 0.042], 0, [0.22, 0.18, 0.1]),
        ("Cylinder", [0.055, -0.01, 0], [0.01, 0.016, 0.01], 0, BRASS),
        ("Sphere", [0.055, 0.008, 0], [0.01, 0.01, 0.01], 0, BRASS)],
        name=["Патроны для пистолета", "Handgun ammo", "Pistolenmunition", "Munitions de pistolet", "Munición de pistola",
              "Munição de pistola", "Tabanca mermisi", "Munizioni per pistola", "ذخيرة مسدس", "Amunisi pistol", "手枪子弹",
              "手槍子彈", "권총탄", "拳銃弾"],
        descr=["Коробка патронов калибра 9 мм.", "A box of 9 mm cartridges.", "Eine Schachtel 9-mm-Patronen.",
               "Une boîte de cartouches de 9 mm.", "Una caja de cartuchos de 9 mm.", "Uma caixa de cartuchos de 9 mm.",
               "Bir kutu 9 mm fişek.", "Una scatola di cartucce da 9 mm.", "علبة طلقات عيار 9 ملم.",
               "Sekotak peluru 9 mm.", "一盒9毫米子弹。", "一盒9毫米子彈。", "9mm 탄약 한 상자.", "9mm弾の箱。"]),
    "Shotgun": dict(ident="shotgun", type=3, stack=1, use=True, parts=[
        ("Cylinder", [0.12, 0.02, 0], [0.022, 0.3, 0.022], 90, DARK_METAL),
        ("Cube", [-0.14, 0.0, 0], [0.12, 0.05, 0.035], 0, DARK_METAL),
        ("Cube", [-0.3, -0.03, 0], [0.22, 0.07, 0.035], 12, WOOD),
        ("Cube", [0.1, -0.015, 0], [0.14, 0.03, 0.035], 0, WOOD)],
        name=["Дробовик", "Shotgun", "Schrotflinte", "Fusil à pompe", "Escopeta", "Espingarda", "Pompalı tüfek", "Fucile a pompa",
              "بندقية صيد", "Senapan", "霰弹枪", "霰彈槍", "산탄총", "ショットガン"],
        descr=["Бьёт наповал вблизи. Заряжается патронами 12 калибра.", "Deadly up close. Takes 12-gauge shells.",
               "Tödlich aus der Nähe. Verschießt Kaliber-12-Patronen.", "Mortel de près. Utilise des cartouches de calibre 12.",
               "Letal de cerca. Usa cartuchos del calibre 12.", "Letal de perto. Usa cartuchos calibre 12.",
               "Yakından öldürücü. 12 kalibre fişek kullanır.", "Letale da vicino. Usa cartucce calibro 12.",
               "قاتلة عن قرب. تستخدم خراطيش عيار 12.", "Mematikan dari dekat. Memakai peluru kaliber 12.",
               "近距离致命。使用12号霰弹。", "近距離致命。使用12號霰彈。", "근거리에서 치명적이다. 12게이지 탄을 쓴다.",
               "至近距離では致命的。12番ゲージ弾を使う。"]),
    "ShotgunAmmo": dict(ident="ammo_shotgun", type=1, stack=12, count=6, canDestroy=True, parts=[
        ("Cylinder", [-0.03, 0, 0], [0.022, 0.035, 0.022], 0, RED),
        ("Cylinder", [-0.03, -0.04, 0], [0.024, 0.008, 0.024], 0, BRASS),
        ("Cylinder", [0.03, 0, 0], [0.022, 0.035, 0.022], 0, RED),
        ("Cylinder", [0.03, -0.04, 0], [0.024, 0.008, 0.024], 0, BRASS)],
        name=["Патроны для дробовика", "Shotgun shells", "Schrotpatronen", "Cartouches de fusil", "Cartuchos de escopeta",
              "Cartuchos de espingarda", "Tüfek fişeği", "Cartucce per fucile", "خراطيش بندقية", "Peluru senapan", "霰弹",
              "霰彈", "산탄", "散弾"],
        descr=["Патроны 12 калибра.", "12-gauge shells.", "Patronen im Kaliber 12.", "Des cartouches de calibre 12.",
               "Cartuchos del calibre 12.", "Cartuchos calibre 12.", "12 kalibre fişekler.", "Cartucce calibro 12.",
               "خراطيش عيار 12.", "Peluru kaliber 12.", "12号霰弹。", "12號霰彈。", "12게이지 탄.", "12番ゲージ弾。"]),
    "Stick": dict(ident="stick", type=2, stack=1, use=True, parts=[
        ("Cylinder", [0, 0, 0], [0.035, 0.34, 0.035], 8, WOOD),
        ("Cylinder", [-0.01, -0.26, 0], [0.04, 0.06, 0.04], 8, CLOTH),
        ("Cube", [0.03, 0.22, 0], [0.01, 0.03, 0.01], 40, DARK_METAL)],
        name=["Палка", "Stick", "Knüppel", "Bâton", "Palo", "Bastão", "Sopa", "Bastone", "عصا", "Tongkat", "木棍", "木棍",
              "몽둥이", "棍棒"],
        descr=["Крепкая палка с гвоздём на конце.", "A sturdy stick with a nail in its end.",
               "Ein kräftiger Knüppel mit einem Nagel am Ende.", "Un solide bâton avec un clou au bout.",
               "Un palo robusto con un clavo en la punta.", "Um bastão firme com um prego na ponta.",
               "Ucunda çivi olan sağlam bir sopa.", "Un bastone robusto con un chiodo in cima.",
               "عصا متينة في طرفها مسمار.", "Tongkat kokoh dengan paku di ujungnya.", "一根结实的木棍，顶端钉着钉子。",
               "一根結實的木棍，頂端釘著釘子。", "끝에 못이 박힌 튼튼한 몽둥이.", "先に釘の刺さった頑丈な棍棒。"]),
    "MedkitSmall": dict(ident="medkit_small", type=1, stack=3, count=1, use=True, canDestroy=True,
                        effect=("ItemHealthRecovery", "recoveryHpInPercent", 25), parts=[
        ("Cylinder", [0, 0, 0], [0.04, 0.05, 0.04], 0, [0.6, 0.58, 0.52]),
        ("Cylinder", [0, 0.055, 0], [0.042, 0.01, 0.042], 0, RED),
        ("Cube", [0, 0, -0.02], [0.05, 0.03, 0.004], 0, PAPER)],
        name=["Таблетки", "Painkillers", "Schmerzmittel", "Antidouleurs", "Analgésicos", "Analgésicos", "Ağrı kesici",
              "Antidolorifici", "مسكنات", "Obat pereda nyeri", "止痛药", "止痛藥", "진통제", "鎮痛剤"],
        descr=["Восстанавливают четверть здоровья.", "Restores a quarter of your health.", "Stellt ein Viertel der Gesundheit wieder her.",
               "Rend un quart de la santé.", "Restaura una cuarta parte de la salud.", "Restaura um quarto da saúde.",
               "Sağlığın dörtte birini geri verir.", "Ripristina un quarto della salute.", "تستعيد ربع الصحة.",
               "Memulihkan seperempat kesehatan.", "恢复四分之一的生命。", "恢復四分之一的生命。", "체력의 4분의 1을 회복한다.",
               "体力を4分の1回復する。"]),
    "Medkit": dict(ident="medkit", type=1, stack=2, count=1, use=True, canDestroy=True,
                   effect=("ItemHealthRecovery", "recoveryHpInPercent", 50), parts=[
        ("Cube", [0, 0, 0], [0.2, 0.13, 0.07], 0, [0.62, 0.6, 0.56]),
        ("Cube", [0, 0, -0.036], [0.1, 0.03, 0.004], 0, RED),
        ("Cube", [0, 0, -0.036], [0.03, 0.1, 0.004], 0, RED),
        ("Cube", [0, 0.075, 0], [0.08, 0.02, 0.03], 0, PLASTIC)],
        name=["Аптечка", "First aid kit", "Verbandskasten", "Trousse de secours", "Botiquín", "Kit de primeiros socorros",
              "İlk yardım çantası", "Kit di pronto soccorso", "حقيبة إسعافات أولية", "Kotak P3K", "急救包", "急救包",
              "구급상자", "救急箱"],
        descr=["Восстанавливает половину здоровья.", "Restores half of your health.", "Stellt die Hälfte der Gesundheit wieder her.",
               "Rend la moitié de la santé.", "Restaura la mitad de la salud.", "Restaura metade da saúde.",
               "Sağlığın yarısını geri verir.", "Ripristina metà della salute.", "تستعيد نصف الصحة.",
               "Memulihkan setengah kesehatan.", "恢复一半的生命。", "恢復一半的生命。", "체력의 절반을 회복한다.",
               "体力を半分回復する。"]),
    "Adrenaline": dict(ident="max_hp_up", type=1, stack=1, count=1, use=True, canDestroy=True,
                       effect=("ItemIncreaseMaxHp", "increaseValue", 10), parts=[
        ("Cylinder", [0, 0, 0], [0.025, 0.07, 0.025], 90, [0.55, 0.62, 0.6]),
        ("Cylinder", [0.09, 0, 0], [0.004, 0.03, 0.004], 90, METAL),
        ("Cylinder", [-0.08, 0, 0], [0.02, 0.012, 0.02], 90, [0.15, 0.35, 0.2])],
        name=["Адреналин", "Adrenaline shot", "Adrenalinspritze", "Injection d'adrénaline", "Inyección de adrenalina",
              "Injeção de adrenalina", "Adrenalin iğnesi", "Iniezione di adrenalina", "حقنة أدرينالين", "Suntikan adrenalin",
              "肾上腺素针", "腎上腺素針", "아드레날린 주사", "アドレナリン注射"],
        descr=["Навсегда повышает предел здоровья на 10.", "Raises your maximum health by 10 for good.",
               "Erhöht die maximale Gesundheit dauerhaft um 10.", "Augmente durablement la santé maximale de 10.",
               "Aumenta para siempre la salud máxima en 10.", "Aumenta a saúde máxima em 10 para sempre.",
               "En yüksek sağlığı kalıcı olarak 10 artırır.", "Aumenta per sempre la salute massima di 10.",
               "ترفع الحد الأقصى للصحة بمقدار 10 نهائياً.", "Menambah kesehatan maksimum 10 selamanya.",
               "永久提高生命上限10点。", "永久提高生命上限10點。", "최대 체력을 영구히 10 올린다.", "最大体力を永久に10上げる。"]),
    "FilmReel": dict(ident="film_reel", type=4, stack=1, parts=[
        ("Cylinder", [0, 0, 0], [0.22, 0.012, 0.22], 90, DARK_METAL),
        ("Cylinder", [0, 0, -0.004], [0.17, 0.012, 0.17], 90, FILM),
        ("Cylinder", [0, 0, -0.008], [0.04, 0.014, 0.04], 90, METAL)],
        name=["Бобина с плёнкой", "Film reel", "Filmspule", "Bobine de film", "Bobina de película", "Rolo de filme",
              "Film makarası", "Bobina di pellicola", "بكرة فيلم", "Gulungan film", "胶片盘", "膠片盤", "필름 릴", "フィルムリール"],
        descr=["Плёнка пустая: на ней ничего не снято.", "The film is blank: nothing was ever shot on it.",
               "Der Film ist leer: nichts wurde darauf gedreht.", "La pellicule est vierge : rien n'y a été tourné.",
               "La película está en blanco: nunca se filmó nada.", "O filme está em branco: nada foi filmado.",
               "Film boş: üzerine hiçbir şey çekilmemiş.", "La pellicola è vuota: non vi è stato girato nulla.",
               "الفيلم فارغ: لم يُصوَّر عليه شيء.", "Filmnya kosong: tak pernah ada yang direkam.", "胶片是空白的：什么也没拍过。",
               "膠片是空白的：什麼也沒拍過。", "필름은 비어 있다. 찍힌 것이 없다.", "フィルムは空だ。何も撮られていない。"]),
    "FilmFrames": dict(ident="film_frames", type=4, stack=1, parts=[
        ("Cube", [0, 0, 0], [0.2, 0.05, 0.003], 6, FILM),
        ("Cube", [-0.04, 0.0, -0.002], [0.035, 0.03, 0.002], 6, [0.5, 0.45, 0.35]),
        ("Cube", [0.04, 0.008, -0.002], [0.035, 0.03, 0.002], 6, [0.5, 0.45, 0.35])],
        name=["Кадры плёнки", "Film frames", "Filmstreifen", "Images de film", "Fotogramas", "Fotogramas", "Film kareleri",
              "Fotogrammi", "لقطات فيلم", "Potongan film", "胶片画格", "膠片畫格", "필름 조각", "フィルムの切れ端"],
        descr=["Обрезки плёнки. На кадрах видны ноты.", "Cut-off film. Musical notes show on the frames.",
               "Abgeschnittener Film. Auf den Bildern sind Noten zu sehen.", "Des chutes de film. On y voit des notes de musique.",
               "Recortes de película. En los fotogramas se ven notas.", "Pedaços de filme. Há notas musicais nos quadros.",
               "Kesik film. Karelerde notalar görünüyor.", "Ritagli di pellicola. Nei fotogrammi si vedono note.",
               "قصاصات فيلم. تظهر نوتات موسيقية في اللقطات.", "Potongan film. Ada not musik di bingkainya.",
               "剪下的胶片。画格上有乐谱。", "剪下的膠片。畫格上有樂譜。", "잘라낸 필름. 장면에 악보가 보인다.",
               "切り取られたフィルム。コマに音符が見える。"]),
    "FilmGlue": dict(ident="film_glue", type=4, stack=1, parts=[
        ("Cylinder", [0, -0.01, 0], [0.04, 0.05, 0.04], 0, [0.55, 0.5, 0.3]),
        ("Cylinder", [0, 0.055, 0], [0.015, 0.02, 0.015], 0, PLASTIC),
        ("Cube", [0, -0.01, -0.021], [0.05, 0.04, 0.002], 0, PAPER)],
        name=["Клей для плёнки", "Film cement", "Filmkleber", "Colle à film", "Pegamento para película", "Cola para filme",
              "Film yapıştırıcısı", "Colla per pellicola", "لاصق أفلام", "Lem film", "胶片胶水", "膠片膠水", "필름 접착제",
              "フィルム用接着剤"],
        descr=["Склеивает киноплёнку.", "Splices film together.", "Klebt Filmstücke zusammen.", "Sert à coller la pellicule.",
               "Sirve para empalmar película.", "Serve para emendar filme.", "Film parçalarını birleştirir.",
               "Serve a giuntare la pellicola.", "يلصق قطع الفيلم معاً.", "Untuk menyambung film.", "用来拼接胶片。",
               "用來拼接膠片。", "필름을 이어 붙인다.", "フィルムをつなぎ合わせる。"]),
    "FilmReelUpgraded": dict(ident="film_reel_upgraded", type=4, stack=1, parts=[
        ("Cylinder", [0, 0, 0], [0.22, 0.012, 0.22], 90, DARK_METAL),
        ("Cylinder", [0, 0, -0.004], [0.19, 0.012, 0.19], 90, FILM),
        ("Cylinder", [0, 0, -0.008], [0.04, 0.014, 0.04], 90, BRASS),
        ("Cube", [0.07, 0.07, -0.012], [0.05, 0.02, 0.002], 45, PAPER)],
        name=["Смонтированная бобина", "Spliced film reel", "Geklebte Filmspule", "Bobine montée", "Bobina montada",
              "Rolo montado", "Kurgulanmış makara", "Bobina montata", "بكرة فيلم مُركّبة", "Gulungan film sambungan",
              "剪辑好的胶片盘", "剪輯好的膠片盤", "편집한 필름 릴", "編集済みのフィルムリール"],
        descr=["Теперь на плёнке есть кадры с нотами.", "Now the film carries the frames with the notes.",
               "Jetzt trägt der Film die Bilder mit den Noten.", "La pellicule porte désormais les images des notes.",
               "Ahora la película lleva los fotogramas con las notas.", "Agora o filme tem os quadros com as notas.",
               "Artık filmde notalı kareler var.", "Ora la pellicola porta i fotogrammi con le note.",
               "الآن يحمل الفيلم لقطات النوتات.", "Kini film memuat bingkai dengan not.", "现在胶片上有带乐谱的画格了。",
               "現在膠片上有帶樂譜的畫格了。", "이제 필름에 악보 장면이 들어 있다.", "フィルムに音符のコマが入った。"]),
    "Bag": dict(ident="bag", type=5, stack=1, parts=[
        ("Cube", [0, 0, 0], [0.26, 0.2, 0.12], 0, CLOTH),
        ("Cube", [0, 0.07, -0.062], [0.26, 0.08, 0.01], 0, [0.16, 0.17, 0.12]),
        ("Cube", [0, 0.04, -0.07], [0.04, 0.03, 0.01], 0, BRASS),
        ("Cylinder", [0, 0.14, 0], [0.015, 0.06, 0.015], 90, [0.1, 0.09, 0.07])],
        name=["Сумка", "Satchel", "Umhängetasche", "Sacoche", "Bolso", "Bolsa", "Çanta", "Borsa", "حقيبة", "Tas", "挎包",
              "挎包", "가방", "鞄"],
        descr=["Ещё одна ячейка в сумке.", "One more cell in your bag.", "Eine Zelle mehr in der Tasche.",
               "Une case de plus dans le sac.", "Una casilla más en la bolsa.", "Mais um espaço na bolsa.",
               "Çantada bir göz daha.", "Una casella in più nella borsa.", "خانة إضافية في الحقيبة.",
               "Satu sel lagi di tasmu.", "背包多一格。", "背包多一格。", "가방 칸이 하나 늘어난다.", "鞄の枠がひとつ増える。"]),
}


def text_list(values):
    assert len(values) == 14, values
    return {lang + "Text": v for lang, v in zip(LANGS, values)}


def extent(parts):
    ext = 0.0
    for mesh, pos, scale, rot, _ in parts:
        h = scale[1] * (2 if mesh in ("Cylinder", "Capsule") else 1)
        r = math.hypot(scale[0], h) / 2
        ext = max(ext, abs(pos[0]) + r, abs(pos[1]) + r)
    return ext


def template(obj, spec):
    parts = spec["parts"]
    model = {"name": "Model", "children": []}
    for i, (mesh, pos, scale, rot, colour) in enumerate(parts):
        model["children"].append({
            "name": f"Part{i}", "position": pos, "rotation": [0, 0, rot], "scale": scale,
            "components": [{"type": "MeshFilter", "mesh": mesh},
                           {"type": "MeshRenderer", "materials": [{"shader": "Standard", "color": colour + [1],
                                                                   "floats": {"_Glossiness": 0.35}}]}]})
    size = extent(parts)
    item = {"type": "GameItem", "ident": spec["ident"], "itemType": spec["type"],
            "itemName": text_list(spec["name"]), "descr": text_list(spec["descr"]),
            "icon": f"textures/items/{obj}", "canUseFromInventory": spec.get("use", False),
            "canDestroy": spec.get("canDestroy", False), "maxStackInBag": spec["stack"],
            "currStackCount": spec.get("count", 1), "pickupPreviewSize": round(size * 1.25, 3),
            "focusMarkerPosOffset": [0, 0.15, 0]}
    if "event" in spec:
        item["eventAfterPickedup"] = spec["event"]
    components = [{"type": "BoxCollider", "size": [size * 2, max(size, 0.12), size * 2]}, item]
    if "effect" in spec:
        kind, field, value = spec["effect"]
        components.append({"type": kind, field: value, "cantUseLocalizatorIdText": 1052 if kind == "ItemHealthRecovery" else -1})
    return {"name": obj, "layer": 9, "components": components, "children": [model]}


# ---- icons: the parts seen from the front ----

def draw_icon(spec):
    parts = spec["parts"]
    size = extent(parts)
    scale = (ICON * 0.42) / size
    px = [[(0.0, 0.0, 0.0, 0.0)] * ICON for _ in range(ICON)]
    # back to front: larger z first (the camera looks along +z)
    for mesh, pos, sc, rot, colour in sorted(parts, key=lambda p: -p[1][2]):
        a = math.radians(rot)
        ca, sa = math.cos(a), math.sin(a)
        w = sc[0]
        h = sc[1] * (2 if mesh in ("Cylinder", "Capsule") else 1)
        if mesh == "Cylinder" and abs(rot) % 180 == 90:
            pass
        for y in range(ICON):
            for x in range(ICON):
                wx = (x + 0.5 - ICON / 2) / scale - pos[0]
                wy = (ICON / 2 - y - 0.5) / scale - pos[1]
                lx = wx * ca + wy * sa
                ly = -wx * sa + wy * ca
                if mesh == "Sphere":
                    d = (lx / (w / 2)) ** 2 + (ly / (sc[1] / 2)) ** 2
                    if d > 1:
                        continue
                    shade = 0.55 + 0.45 * math.sqrt(max(0.0, 1 - d)) - 0.2 * (lx / w)
                else:
                    u, v = lx / (w / 2), ly / (h / 2)
                    if abs(u) > 1 or abs(v) > 1:
                        continue
                    # cylinders round across their width, boxes get a lit top edge
                    shade = 0.6 + 0.4 * math.sqrt(max(0.0, 1 - u * u)) if mesh == "Cylinder" else 0.75 + 0.25 * v
                    if abs(u) > 0.9 or abs(v) > 0.92:
                        shade *= 0.6
                c = [min(1.0, (colour[k] * 1.6 + 0.05) * shade) for k in range(3)]
                px[y][x] = (c[0], c[1], c[2], 1.0)
    # a dark rim so the icon reads on the dark cells
    out = bytearray()
    for y in range(ICON):
        out.append(0)
        for x in range(ICON):
            r, g, b, al = px[y][x]
            if al == 0:
                near = any(0 <= y + dy < ICON and 0 <= x + dx < ICON and px[y + dy][x + dx][3] > 0
                           for dy in (-2, 0, 2) for dx in (-2, 0, 2))
                out += bytes((0, 0, 0, 150 if near else 0))
            else:
                out += bytes((int(r * 255), int(g * 255), int(b * 255), 255))
    return bytes(out)


def main():
    os.makedirs(TEMPLATES, exist_ok=True)
    for obj, spec in ITEMS.items():
        with open(os.path.join(TEMPLATES, obj + ".json"), "w", encoding="utf-8") as f:
            json.dump(template(obj, spec), f, ensure_ascii=False, indent=1)
            f.write("\n")
        write_png(os.path.join(HERE, obj + ".png"), ICON, ICON, 4, draw_icon(spec))
    print(len(ITEMS), "items")


if __name__ == "__main__":
    main()

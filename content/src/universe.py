"""The fictional idol-pop universe the quiz pack is written from: groups, members and song titles,
each with the picture it is drawn as, in the seven languages.

Every answer can be pictured: a member's stage name is a thing (SUNNY is the sun, drawn in the badge
and colour of her group), a group is its emblem with its members' emblems, and a song title is made
of drawable words (MIDNIGHT ROCKET: a rocket under a crescent moon). Icons are code points of the
colour emoji font (fonts-noto-color-emoji), composed into scenes at build time.

How each market writes a name: Korean and Japanese fans the Hangul and katakana transliteration of
the English title or stage name; Chinese and German fans the word for what the picture shows, song
titles as phrases they would say and members by what the name means (Hong Kong with its own words
where they differ).
"""

LANGS = ["TW", "HK", "CN", "EN", "JP", "KO", "DE"]

# Groups. n = names (EN/DE, KO, JP, TW/HK, CN); emblem = icon; colour and badge shape of the group's
# pictures; about = one fan's line per language; facts = the first facts after the debut year.
GROUPS = {
    "pell": {
        "n": ("PELL", "펠", "ペル", "佩爾", "佩尔"), "girls": True, "debut": 2016,
        "emblem": 0x1FAA9, "emblem_en": "mirror ball", "colour": "#ff4f9a", "colour_en": "pink",
        "badge": "circle",
        "fandom": ("Pellies", "펠리", "ペリー", "佩粉", "佩粉"), "label": "Candle House",
        "about": {"TW": "復古迪斯可女王", "CN": "复古迪斯科女王", "EN": "The queens of retro disco",
                  "JP": "レトロディスコの女王たち", "KO": "레트로 디스코 여왕들", "DE": "Die Königinnen der Retro-Disco"},
        "facts": {"TW": ["四人女團", "水果名字"], "CN": ["四人女团", "水果名字"],
                  "EN": ["Four members", "Fruit names"], "JP": ["4人組", "フルーツの名前"],
                  "KO": ["4인조", "과일 이름"], "DE": ["Vier Mitglieder", "Obst-Namen"]},
    },
    "quor": {
        "n": ("QUOR", "쿼르", "クオール", "闊爾", "阔尔"), "girls": False, "debut": 2014,
        "emblem": 0x1F3A7, "emblem_en": "headphones", "colour": "#ff9f1c", "colour_en": "orange",
        "badge": "hexagon",
        "fandom": ("Q-Crew", "큐크루", "キュークルー", "Q船員", "Q船员"), "label": "Stoneway",
        "about": {"TW": "自己寫詞編舞的嘻哈男團", "CN": "自己写词编舞的嘻哈男团", "EN": "Hip-hop boys who write it all",
                  "JP": "作詞も振付も自作のヒップホップ組", "KO": "작사도 안무도 직접 하는 힙합돌",
                  "DE": "Hip-Hop, komplett selbst gemacht"},
        "facts": {"TW": ["五人男團", "動物名字"], "CN": ["五人男团", "动物名字"],
                  "EN": ["Five members", "Animal names"], "JP": ["5人組", "動物の名前"],
                  "KO": ["5인조", "동물 이름"], "DE": ["Fünf Mitglieder", "Tier-Namen"]},
    },
    "drin": {
        "n": ("DRIN", "드린", "ドリン", "德林", "德林"), "girls": False, "debut": 2017,
        "emblem": 0x1F409, "emblem_en": "dragon", "colour": "#d7263d", "colour_en": "crimson",
        "badge": "shield",
        "fandom": ("Drinkers", "드링커", "ドリンカー", "德粉", "德粉"), "label": "Blackfern",
        "about": {"TW": "黑暗奇幻世界觀男團", "CN": "黑暗奇幻世界观男团", "EN": "Five boys, one dark fairy tale",
                  "JP": "ダークファンタジーの5人", "KO": "다크 판타지 세계관 맛집", "DE": "Fünf Jungs, ein dunkles Märchen"},
        "facts": {"TW": ["五人男團", "黑暗奇幻"], "CN": ["五人男团", "黑暗奇幻"],
                  "EN": ["Five members", "Dark fantasy"], "JP": ["5人組", "ダークファンタジー"],
                  "KO": ["5인조", "다크 판타지"], "DE": ["Fünf Mitglieder", "Dark Fantasy"]},
    },
    "zuno": {
        "n": ("ZUNO", "주노", "ズノ", "祖諾", "祖诺"), "girls": False, "debut": 2015,
        "emblem": 0x1F30A, "emblem_en": "wave", "colour": "#1f9eff", "colour_en": "sky blue",
        "badge": "rounded",
        "fandom": ("Zunies", "주니", "ズニー", "祖粉", "祖粉"), "label": "Nova Beat",
        "about": {"TW": "永遠的清爽少年", "CN": "永远的清爽少年", "EN": "Forever fresh, forever young",
                  "JP": "永遠の爽やか少年たち", "KO": "영원한 청량 소년들", "DE": "Für immer frisch, für immer jung"},
        "facts": {"TW": ["七人男團", "天氣名字"], "CN": ["七人男团", "天气名字"],
                  "EN": ["Seven members", "Weather names"], "JP": ["7人組", "天気の名前"],
                  "KO": ["7인조", "날씨 이름"], "DE": ["Sieben Mitglieder", "Wetter-Namen"]},
    },
    "veska": {
        "n": ("VESKA", "베스카", "ヴェスカ", "維斯卡", "维斯卡"), "girls": True, "debut": 2016,
        "emblem": 0x1FA90, "emblem_en": "ringed planet", "colour": "#7b4dff", "colour_en": "violet",
        "badge": "star",
        "fandom": ("Starlights", "스타라이트", "スターライト", "星光團", "星光团"), "label": "Nova Beat",
        "about": {"TW": "太空概念的九人女團", "CN": "太空概念的九人女团", "EN": "Nine girls, one space opera",
                  "JP": "宇宙コンセプトの9人組", "KO": "우주 콘셉트 9인조 걸그룹", "DE": "Neun Mädchen, eine Weltraumoper"},
        "facts": {"TW": ["九人女團", "太空概念"], "CN": ["九人女团", "太空概念"],
                  "EN": ["Nine members", "Space concept"], "JP": ["9人組", "宇宙コンセプト"],
                  "KO": ["9인조", "우주 콘셉트"], "DE": ["Neun Mitglieder", "Weltraum-Konzept"]},
    },
    "orra": {
        "n": ("ORRA", "오라", "オーラ", "歐拉", "欧拉"), "girls": True, "debut": 2019,
        "emblem": 0x1F490, "emblem_en": "bouquet", "colour": "#1fae5b", "colour_en": "green",
        "badge": "flower",
        "fandom": ("Orrabits", "오라빗", "オーラビット", "歐拉兔", "欧拉兔"), "label": "Candle House",
        "about": {"TW": "Girl crush全開的五人女團", "CN": "Girl crush全开的五人女团", "EN": "Five girls, all girl crush",
                  "JP": "ガールクラッシュ全開の5人", "KO": "걸크러시 매력 폭발 5인조", "DE": "Fünf Frauen, pure Girl Crush"},
        "facts": {"TW": ["五人女團", "花的名字"], "CN": ["五人女团", "花的名字"],
                  "EN": ["Five members", "Flower names"], "JP": ["5人組", "花の名前"],
                  "KO": ["5인조", "꽃 이름"], "DE": ["Fünf Mitglieder", "Blumen-Namen"]},
    },
    "mirel": {
        "n": ("MIREL", "미렐", "ミレル", "米蕾爾", "米蕾尔"), "girls": False, "debut": 2019, "unit_of": "zuno",
        "emblem": 0x1F3B7, "emblem_en": "saxophone", "colour": "#12a89d", "colour_en": "teal",
        "badge": "diamond",
        "fandom": ("Zunies", "주니", "ズニー", "祖粉", "祖粉"), "label": "Nova Beat",
        "about": {"TW": "ZUNO的抒情R&B小分隊", "CN": "ZUNO的抒情R&B小分队", "EN": "ZUNO's silky R&B unit",
                  "JP": "ZUNOのメロウR&Bユニット", "KO": "ZUNO의 감성 R&B 유닛", "DE": "Die samtige R&B-Unit von ZUNO"},
        "facts": {"TW": ["ZUNO小分隊", "三人"], "CN": ["ZUNO小分队", "三人"],
                  "EN": ["ZUNO sub-unit", "Three members"], "JP": ["ZUNOのユニット", "3人"],
                  "KO": ["ZUNO 유닛", "3인"], "DE": ["ZUNO-Subunit", "Drei Mitglieder"]},
    },
    "kyro": {
        "n": ("KYRO", "카이로", "カイロ", "凱洛", "凯洛"), "girls": False, "debut": 2020,
        "emblem": 0x1F94A, "emblem_en": "boxing glove", "colour": "#3d4fd6", "colour_en": "indigo",
        "badge": "octagon",
        "fandom": ("Kyronauts", "카이로넛", "カイロノート", "凱洛號", "凯洛号"), "label": "Blackfern",
        "about": {"TW": "舞台上的體能怪物", "CN": "舞台上的体能怪物", "EN": "Five boys with endless stamina",
                  "JP": "体力おばけの5人組", "KO": "무대 위 체력왕 5인조", "DE": "Fünf Jungs mit endloser Ausdauer"},
        "facts": {"TW": ["五人男團", "表演型"], "CN": ["五人男团", "表演型"],
                  "EN": ["Five members", "Performance group"], "JP": ["5人組", "パフォーマンス系"],
                  "KO": ["5인조", "퍼포먼스 그룹"], "DE": ["Fünf Mitglieder", "Performance"]},
    },
}

# The stage that introduces a group: its members first, then the group's own quest.
GROUP_STAGE = {"pell": 1, "quor": 2, "drin": 3, "zuno": 4, "veska": 5, "orra": 6, "mirel": 7, "kyro": 8}

# Members: group, stage name (EN, KO, JP, TW, CN, DE, optional HK), icon, what the icon is, role, birth
# year, hometown, trait of the fan line. Korean and Japanese fans write the English stage name in their
# script; Chinese and German fans call a member by the word for what the name means (so a German player
# names the picture in German, as for song titles).
MEMBERS = [
    ("pell", ("CHERRY", "체리", "チェリー", "櫻桃", "樱桃", "KIRSCHE", "車厘子"), 0x1F352, "cherries", "leader", 1996, "busan", "writer"),
    ("pell", ("PEACH", "피치", "ピーチ", "桃子", "桃子", "PFIRSICH"), 0x1F351, "a peach", "mainvocal", 1997, "seoul", "highnote"),
    ("pell", ("LEMON", "레몬", "レモン", "檸檬", "柠檬", "ZITRONE"), 0x1F34B, "a lemon", "maindancer", 1999, "incheon", "dance"),
    ("pell", ("KIWI", "키위", "キウイ", "奇異果", "猕猴桃", "KIWI"), 0x1F95D, "a kiwi fruit", "maknae", 2000, "jeju", "live"),
    ("quor", ("TIGER", "타이거", "タイガー", "老虎", "老虎", "TIGER"), 0x1F42F, "a tiger", "leader", 1992, "seoul", "writer"),
    ("quor", ("BEAR", "베어", "ベア", "小熊", "小熊", "BÄR"), 0x1F43B, "a bear", "mainrapper", 1993, "daegu", "rap"),
    ("quor", ("FOX", "폭스", "フォックス", "狐狸", "狐狸", "FUCHS"), 0x1F98A, "a fox", "mainvocal", 1994, "busan", "husky"),
    ("quor", ("WOLF", "울프", "ウルフ", "灰狼", "灰狼", "WOLF"), 0x1F43A, "a wolf", "maindancer", 1994, "gwangju", "choreo"),
    ("quor", ("LION", "라이언", "ライオン", "獅子", "狮子", "LÖWE"), 0x1F981, "a lion", "maknae", 1997, "incheon", "variety"),
    ("drin", ("KEY", "키", "キー", "鑰匙", "钥匙", "SCHLÜSSEL", "鎖匙"), 0x1F511, "a key", "leader", 1995, "seoul", "speech"),
    ("drin", ("GHOST", "고스트", "ゴースト", "幽靈", "幽灵", "GEIST"), 0x1F47B, "a ghost", "mainvocal", 1996, "daejeon", "highnote"),
    ("drin", ("CROWN", "크라운", "クラウン", "皇冠", "皇冠", "KRONE"), 0x1F451, "a crown", "visual", 1996, "busan", "fashion"),
    ("drin", ("BAT", "배트", "バット", "蝙蝠", "蝙蝠", "FLEDERMAUS"), 0x1F987, "a bat", "maindancer", 1997, "incheon", "dance"),
    ("drin", ("OWL", "아울", "オウル", "貓頭鷹", "猫头鹰", "EULE"), 0x1F989, "an owl", "maknae", 2000, "suwon", "aegyo"),
    ("zuno", ("CLOUD", "클라우드", "クラウド", "雲朵", "云朵", "WOLKE"), 0x2601, "a cloud", "leader", 1993, "seoul", "speech"),
    ("zuno", ("RAIN", "레인", "レイン", "雨", "雨", "REGEN"), 0x2614, "rain on an umbrella", "mainvocal", 1994, "daegu", "highnote"),
    ("zuno", ("SNOW", "스노우", "スノー", "雪花", "雪花", "SCHNEE"), 0x2744, "a snowflake", "leadvocal", 1996, "gwangju", "husky"),
    ("zuno", ("ICE", "아이스", "アイス", "冰塊", "冰块", "EIS", "冰粒"), 0x1F9CA, "an ice cube", "mainrapper", 1994, "busan", "rap"),
    ("zuno", ("WIND", "윈드", "ウィンド", "微風", "微风", "WIND"), 0x1F32C, "a puff of wind", "maindancer", 1995, "incheon", "dance"),
    ("zuno", ("DEW", "듀", "デュー", "露珠", "露珠", "TAU"), 0x1F331, "a seedling beaded with dew drops", "subvocal", 1997, "jeju", "live"),
    ("zuno", ("RAINBOW", "레인보우", "レインボー", "彩虹", "彩虹", "REGENBOGEN"), 0x1F308, "a rainbow", "maknae", 1999, "daejeon", "variety"),
    ("veska", ("SUNNY", "써니", "サニー", "太陽", "太阳", "SONNE"), 0x2600, "the sun", "leader", 1995, "seoul", "speech"),
    ("veska", ("MOON", "문", "ムーン", "月亮", "月亮", "MOND"), 0x1F319, "a crescent moon", "mainvocal", 1996, "busan", "highnote"),
    ("veska", ("STAR", "스타", "スター", "星星", "星星", "STERN"), 0x2B50, "a star", "maindancer", 1997, "incheon", "dance"),
    ("veska", ("COMET", "코멧", "コメット", "彗星", "彗星", "KOMET"), 0x2604, "a comet", "mainrapper", 1997, "daegu", "rap"),
    ("veska", ("ALIEN", "에일리언", "エイリアン", "外星人", "外星人", "ALIEN"), 0x1F47D, "a little alien", "visual", 1998, "suwon", "fashion"),
    ("veska", ("GALAXY", "갤럭시", "ギャラクシー", "銀河", "银河", "GALAXIE"), 0x1F30C, "the milky way", "leadvocal", 1998, "jeju", "husky"),
    ("veska", ("EARTH", "어스", "アース", "地球", "地球", "ERDE"), 0x1F30D, "the earth", "leaddancer", 1999, "gwangju", "choreo"),
    ("veska", ("UFO", "유에프오", "ユーフォー", "飛碟", "飞碟", "UFO"), 0x1F6F8, "a flying saucer", "subvocal", 2000, "daejeon", "variety"),
    ("veska", ("SPARKLE", "스파클", "スパークル", "閃閃", "闪闪", "GLITZER"), 0x2728, "sparkles", "maknae", 2001, "seoul", "aegyo"),
    ("orra", ("ROSE", "로즈", "ローズ", "玫瑰", "玫瑰", "ROSE"), 0x1F339, "a rose", "leader", 1997, "seoul", "speech"),
    ("orra", ("DAISY", "데이지", "デイジー", "小雛菊", "小雏菊", "GÄNSE－|BLÜMCHEN"), 0x1F33C, "a daisy", "mainrapper", 1998, "busan", "rap"),
    ("orra", ("TULIP", "튤립", "チューリップ", "鬱金香", "郁金香", "TULPE"), 0x1F337, "a tulip", "mainvocal", 1998, "incheon", "highnote"),
    ("orra", ("LOTUS", "로터스", "ロータス", "蓮花", "莲花", "LOTUS"), 0x1FAB7, "a lotus", "maindancer", 1999, "daegu", "choreo"),
    ("orra", ("SAKURA", "사쿠라", "サクラ", "櫻花", "樱花", "KIRSCH－|BLÜTE"), 0x1F338, "a cherry blossom", "maknae", 2001, "jeju", "aegyo"),
    ("kyro", ("BOLT", "볼트", "ボルト", "閃電", "闪电", "BLITZ"), 0x26A1, "a lightning bolt", "leader", 1997, "busan", "speech"),
    ("kyro", ("ROCK", "록", "ロック", "岩石", "岩石", "STEIN"), 0x1FAA8, "a rock", "mainrapper", 1998, "daejeon", "rap"),
    ("kyro", ("EAGLE", "이글", "イーグル", "老鷹", "老鹰", "ADLER"), 0x1F985, "an eagle", "mainvocal", 1998, "seoul", "highnote"),
    ("kyro", ("STORM", "스톰", "ストーム", "龍捲風", "龙卷风", "TORNADO"), 0x1F32A, "a tornado", "maindancer", 1999, "incheon", "dance"),
    ("kyro", ("ARROW", "애로우", "アロー", "弓箭", "弓箭", "PFEIL"), 0x1F3F9, "a bow and arrow", "maknae", 2002, "daegu", "variety"),
]
MIREL_MEMBERS = {"RAIN", "SNOW", "DEW"}

# Drawable nouns: key -> (icon, what it is, EN, KO, JP, TW, CN, DE, DE gender, optional HK word).
# Stage 1 and 2 titles are one noun; later titles put a modifier in front.
NOUNS = {
    # short and direct (stage 1)
    "rocket": (0x1F680, "a rocket", "ROCKET", "로켓", "ロケット", "火箭", "火箭", "RAKETE", "f"),
    "candy": (0x1F36C, "a wrapped sweet", "CANDY", "캔디", "キャンディ", "糖果", "糖果", "BONBON", "n"),
    "honey": (0x1F36F, "a honey pot", "HONEY", "허니", "ハニー", "蜂蜜", "蜂蜜", "HONIG", "m"),
    "balloon": (0x1F388, "a balloon", "BALLOON", "벌룬", "バルーン", "氣球", "气球", "BALLON", "m"),
    "parrot": (0x1F99C, "a parrot", "PARROT", "패럿", "パロット", "鸚鵡", "鹦鹉", "PAPAGEI", "m"),
    "guitar": (0x1F3B8, "a guitar", "GUITAR", "기타", "ギター", "吉他", "吉他", "GITARRE", "f", "結他"),
    "robot": (0x1F916, "a robot", "ROBOT", "로봇", "ロボット", "機器人", "机器人", "ROBOTER", "m", "機械人"),
    "camera": (0x1F4F7, "a camera", "CAMERA", "카메라", "カメラ", "相機", "相机", "KAMERA", "f"),
    "cookie": (0x1F36A, "a cookie", "COOKIE", "쿠키", "クッキー", "餅乾", "饼干", "KEKS", "m", "曲奇"),
    "cake": (0x1F382, "a birthday cake", "CAKE", "케이크", "ケーキ", "蛋糕", "蛋糕", "KUCHEN", "m"),
    "gift": (0x1F381, "a wrapped gift", "GIFT", "기프트", "ギフト", "禮物", "礼物", "GESCHENK", "n"),
    "ribbon": (0x1F380, "a ribbon bow", "RIBBON", "리본", "リボン", "蝴蝶結", "蝴蝶结", "SCHLEIFE", "f"),
    "train": (0x1F684, "a bullet train", "TRAIN", "트레인", "トレイン", "火車", "火车", "ZUG", "m"),
    "pineapple": (0x1F34D, "a pineapple", "PINEAPPLE", "파인애플", "パイナップル", "鳳梨", "菠萝", "ANANAS", "f", "菠蘿"),
    "penguin": (0x1F427, "a penguin", "PENGUIN", "펭귄", "ペンギン", "企鵝", "企鹅", "PINGUIN", "m"),
    "rabbit": (0x1F407, "a rabbit", "RABBIT", "래빗", "ラビット", "兔子", "兔子", "HASE", "m"),
    "puppy": (0x1F436, "a puppy", "PUPPY", "퍼피", "パピー", "小狗", "小狗", "WELPE", "m"),
    "whale": (0x1F433, "a whale", "WHALE", "웨일", "ホエール", "鯨魚", "鲸鱼", "WAL", "m"),
    "dolphin": (0x1F42C, "a dolphin", "DOLPHIN", "돌핀", "ドルフィン", "海豚", "海豚", "DELFIN", "m"),
    "banana": (0x1F34C, "a banana", "BANANA", "바나나", "バナナ", "香蕉", "香蕉", "BANANE", "f"),
    "cactus": (0x1F335, "a cactus", "CACTUS", "캑터스", "カクタス", "仙人掌", "仙人掌", "KAKTUS", "m"),
    "clover": (0x1F340, "a four-leaf clover", "CLOVER", "클로버", "クローバー", "幸運草", "四叶草", "KLEEBLATT", "n"),
    "donut": (0x1F369, "a doughnut", "DONUT", "도넛", "ドーナツ", "甜甜圈", "甜甜圈", "DONUT", "m", "冬甩"),
    "mirror": (0x1FA9E, "a mirror", "MIRROR", "미러", "ミラー", "鏡子", "镜子", "SPIEGEL", "m"),
    "diamond": (0x1F48E, "a diamond", "DIAMOND", "다이아몬드", "ダイヤモンド", "鑽石", "钻石", "DIAMANT", "m"),
    # longer (stage 2)
    "unicorn": (0x1F984, "a unicorn", "UNICORN", "유니콘", "ユニコーン", "獨角獸", "独角兽", "EINHORN", "n"),
    "butterfly": (0x1F98B, "a butterfly", "BUTTERFLY", "버터플라이", "バタフライ", "蝴蝶", "蝴蝶", "SCHMETTER－|LING", "m"),
    "sunflower": (0x1F33B, "a sunflower", "SUNFLOWER", "선플라워", "サンフラワー", "向日葵", "向日葵", "SONNEN－|BLUME", "f"),
    "lollipop": (0x1F36D, "a lollipop", "LOLLIPOP", "롤리팝", "ロリポップ", "棒棒糖", "棒棒糖", "LUTSCHER", "m", "波板糖"),
    "strawberry": (0x1F353, "a strawberry", "STRAWBERRY", "스트로베리", "ストロベリー", "草莓", "草莓", "ERDBEERE", "f", "士多啤梨"),
    "watermelon": (0x1F349, "a slice of watermelon", "WATERMELON", "워터멜론", "ウォーターメロン", "西瓜", "西瓜", "WASSER－|MELONE", "f"),
    "volcano": (0x1F30B, "a volcano", "VOLCANO", "볼케이노", "ボルケーノ", "火山", "火山", "VULKAN", "m"),
    "dinosaur": (0x1F995, "a long-necked dinosaur", "DINOSAUR", "다이노소어", "ダイナソー", "恐龍", "恐龙", "DINO－|SAURIER", "m"),
    "telescope": (0x1F52D, "a telescope", "TELESCOPE", "텔레스코프", "テレスコープ", "望遠鏡", "望远镜", "TELESKOP", "n"),
    "popcorn": (0x1F37F, "a box of popcorn", "POPCORN", "팝콘", "ポップコーン", "爆米花", "爆米花", "POPCORN", "n", "爆谷"),
    "cupcake": (0x1F9C1, "a cupcake", "CUPCAKE", "컵케이크", "カップケーキ", "杯子蛋糕", "纸杯蛋糕", "CUPCAKE", "m"),
    "chocolate": (0x1F36B, "a chocolate bar", "CHOCOLATE", "초콜릿", "チョコレート", "巧克力", "巧克力", "SCHOKOLADE", "f", "朱古力"),
    "teddy": (0x1F9F8, "a teddy bear", "TEDDY BEAR", "테디 베어", "テディ・ベア", "泰迪熊", "泰迪熊", "TEDDYBÄR", "m", "啤啤熊"),
    "icecream": (0x1F366, "a soft-serve cone", "ICE CREAM", "아이스크림", "アイスクリーム", "冰淇淋", "冰淇淋", "EISCREME", "f", "雪糕"),
    "lipstick": (0x1F484, "a lipstick", "LIPSTICK", "립스틱", "リップスティック", "口紅", "口红", "LIPPEN－|STIFT", "m", "唇膏"),
    "sneakers": (0x1F45F, "a running shoe", "SNEAKERS", "스니커즈", "スニーカー", "球鞋", "球鞋", "TURNSCHUHE", "p", "波鞋"),
    "bicycle": (0x1F6B2, "a bicycle", "BICYCLE", "바이시클", "バイシクル", "腳踏車", "自行车", "FAHRRAD", "n", "單車"),
    "carousel": (0x1F3A0, "a carousel horse", "CAROUSEL", "캐러셀", "カルーセル", "旋轉木馬", "旋转木马", "KARUSSELL", "n"),
    "hourglass": (0x231B, "an hourglass", "HOURGLASS", "아워글래스", "アワーグラス", "沙漏", "沙漏", "SANDUHR", "f"),
    "magnet": (0x1F9F2, "a magnet", "MAGNET", "마그넷", "マグネット", "磁鐵", "磁铁", "MAGNET", "m", "磁石"),
    "trophy": (0x1F3C6, "a trophy", "TROPHY", "트로피", "トロフィー", "獎盃", "奖杯", "POKAL", "m", "獎杯"),
    "puzzle": (0x1F9E9, "a puzzle piece", "PUZZLE", "퍼즐", "パズル", "拼圖", "拼图", "PUZZLE", "n"),
    "coaster": (0x1F3A2, "a roller coaster", "ROLLER COASTER", "롤러코스터", "ローラーコースター", "雲霄飛車", "过山车", "ACHTERBAHN", "f", "過山車"),
    "octopus": (0x1F419, "an octopus", "OCTOPUS", "옥토퍼스", "オクトパス", "章魚", "章鱼", "OKTOPUS", "m", "八爪魚"),
    # only after a modifier (stage 3 on)
    "flame": (0x1F525, "a flame", "FLAME", "플레임", "フレイム", "火焰", "火焰", "FLAMME", "f"),
    "heart": (0x2764, "a heart", "HEART", "하트", "ハート", "愛心", "爱心", "HERZ", "n"),
    "plane": (0x2708, "an aeroplane", "PLANE", "플레인", "プレーン", "飛機", "飞机", "FLUGZEUG", "n"),
    "bird": (0x1F426, "a bird", "BIRD", "버드", "バード", "小鳥", "小鸟", "VOGEL", "m"),
    "fish": (0x1F41F, "a fish", "FISH", "피쉬", "フィッシュ", "小魚", "小鱼", "FISCH", "m"),
    "bell": (0x1F514, "a bell", "BELL", "벨", "ベル", "鈴鐺", "铃铛", "GLOCKE", "f"),
    "car": (0x1F697, "a car", "CAR", "카", "カー", "汽車", "汽车", "AUTO", "n"),
    "boat": (0x26F5, "a sailing boat", "SAILBOAT", "세일보트", "セイルボート", "帆船", "帆船", "SEGELBOOT", "n"),
    "house": (0x1F3E0, "a house", "HOUSE", "하우스", "ハウス", "房子", "房子", "HAUS", "n"),
    "tent": (0x26FA, "a tent", "TENT", "텐트", "テント", "帳篷", "帐篷", "ZELT", "n"),
    "shell": (0x1F41A, "a seashell", "SHELL", "셸", "シェル", "貝殼", "贝壳", "MUSCHEL", "f"),
    "apple": (0x1F34E, "an apple", "APPLE", "애플", "アップル", "蘋果", "苹果", "APFEL", "m"),
    "grape": (0x1F347, "grapes", "GRAPE", "그레이프", "グレープ", "葡萄", "葡萄", "TRAUBE", "f", "提子"),
    "mushroom": (0x1F344, "a mushroom", "MUSHROOM", "머쉬룸", "マッシュルーム", "蘑菇", "蘑菇", "PILZ", "m"),
    "feather": (0x1FAB6, "a feather", "FEATHER", "페더", "フェザー", "羽毛", "羽毛", "FEDER", "f"),
    "candle": (0x1F56F, "a candle", "CANDLE", "캔들", "キャンドル", "蠟燭", "蜡烛", "KERZE", "f"),
    "lantern": (0x1F3EE, "a paper lantern", "LANTERN", "랜턴", "ランタン", "燈籠", "灯笼", "LATERNE", "f"),
    "drum": (0x1F941, "a drum", "DRUM", "드럼", "ドラム", "鼓", "鼓", "TROMMEL", "f"),
    "trumpet": (0x1F3BA, "a trumpet", "TRUMPET", "트럼펫", "トランペット", "小號", "小号", "TROMPETE", "f"),
    "violin": (0x1F3BB, "a violin", "VIOLIN", "바이올린", "バイオリン", "小提琴", "小提琴", "GEIGE", "f"),
    "microphone": (0x1F3A4, "a microphone", "MICROPHONE", "마이크", "マイク", "麥克風", "麦克风", "MIKROFON", "n", "咪高峰"),
    "radio": (0x1F4FB, "a radio", "RADIO", "라디오", "ラジオ", "收音機", "收音机", "RADIO", "n"),
    "letter": (0x2709, "an envelope", "LETTER", "레터", "レター", "信封", "信封", "BRIEF", "m"),
    "dress": (0x1F457, "a dress", "DRESS", "드레스", "ドレス", "洋裝", "连衣裙", "KLEID", "n", "連身裙"),
    "hat": (0x1F3A9, "a top hat", "HAT", "해트", "ハット", "帽子", "帽子", "HUT", "m"),
    "scarf": (0x1F9E3, "a scarf", "SCARF", "스카프", "スカーフ", "圍巾", "围巾", "SCHAL", "m", "頸巾"),
    "kite": (0x1FA81, "a kite", "KITE", "카이트", "カイト", "風箏", "风筝", "DRACHEN", "m"),
    "parachute": (0x1FA82, "a parachute", "PARACHUTE", "패러슈트", "パラシュート", "降落傘", "降落伞", "FALLSCHIRM", "m"),
    "skateboard": (0x1F6F9, "a skateboard", "SKATEBOARD", "스케이트보드", "スケートボード", "滑板", "滑板", "SKATEBOARD", "n"),
}
STAGE1_NOUNS = ["rocket", "candy", "honey", "balloon", "parrot", "guitar", "robot", "camera", "cookie", "cake",
                "gift", "ribbon", "train", "pineapple", "penguin", "rabbit", "puppy", "whale", "dolphin", "banana",
                "cactus", "clover", "donut", "mirror", "diamond"]
STAGE2_NOUNS = ["unicorn", "butterfly", "sunflower", "lollipop", "strawberry", "watermelon", "volcano", "dinosaur",
                "telescope", "popcorn", "cupcake", "chocolate", "teddy", "icecream", "lipstick", "sneakers",
                "bicycle", "carousel", "hourglass", "magnet", "trophy", "puzzle", "coaster", "octopus"]

# Colour words: the noun's icon is drawn in the colour. (EN, KO, JP, TW, CN, DE stem, DE takes endings,
# tint as r, g, b multipliers of the icon's brightness)
COLOURS = {
    "blue": ("BLUE", "블루", "ブルー", "藍色", "蓝色", "BLAU", True, (0.25, 0.55, 1.25)),
    "red": ("RED", "레드", "レッド", "紅色", "红色", "ROT", True, (1.3, 0.18, 0.2)),
    "pink": ("PINK", "핑크", "ピンク", "粉紅色", "粉红色", "ROSA", False, (1.3, 0.5, 0.85)),
    "golden": ("GOLD", "골드", "ゴールド", "金色", "金色", "GOLDEN", True, (1.35, 1.0, 0.25)),
    "silver": ("SILVER", "실버", "シルバー", "銀色", "银色", "SILBERN", True, (0.95, 0.98, 1.05)),
    "purple": ("PURPLE", "퍼플", "パープル", "紫色", "紫色", "LILA", False, (0.75, 0.35, 1.25)),
    "green": ("GREEN", "그린", "グリーン", "綠色", "绿色", "GRÜN", True, (0.3, 1.15, 0.35)),
    "black": ("BLACK", "블랙", "ブラック", "黑色", "黑色", "SCHWARZ", True, (0.3, 0.3, 0.36)),
}
DE_ENDING = {"m": "ER", "f": "E", "n": "ES", "p": "E"}

# Scenes: the noun stands in a drawn place, and every title names the place first. (EN, KO, JP, TW, CN,
# DE compound part, what the scene shows.) Chinese titles say where the thing is as a native speaker
# would ("海上的燈籠", "a lantern on the sea"), the place always first ("派對蝴蝶結"; a rival may put the
# thing first where "{}" marks it, "蝴蝶結聚會"); German ones make one compound word.
SCENES = {
    "midnight": ("MIDNIGHT", "미드나잇", "ミッドナイト", "月夜的", "月夜的", "NACHT", "under a crescent moon in a night sky"),
    "summer": ("SUMMER", "써머", "サマー", "夏天的", "夏天的", "SOMMER", "on a beach under a blazing sun"),
    "winter": ("WINTER", "윈터", "ウィンター", "冬天的", "冬天的", "WINTER", "in falling snow on a snowy field"),
    "city": ("CITY", "시티", "シティ", "城市中的", "城市中的", "STADT", "over a city skyline at dusk"),
    "ocean": ("OCEAN", "오션", "オーシャン", "海上的", "海上的", "MEERES", "on the waves of the open sea"),
    "space": ("SPACE", "스페이스", "スペース", "太空中的", "太空中的", "WELTRAUM", "among stars and planets in space"),
    "neon": ("NEON", "네온", "ネオン", "霓虹燈下的", "霓虹灯下的", "NEON", "in a glowing neon-tube sign on a brick wall"),
    "party": ("PARTY", "파티", "パーティー", "派對", "派对", "PARTY", "in a shower of confetti and party poppers"),
    "garden": ("GARDEN", "가든", "ガーデン", "花園中的", "花园中的", "GARTEN", "in a garden of flowers"),
}

# Titles of two pictures read together (later stages): key -> (icons, what they are, EN, KO, JP, TW, CN,
# DE, optional HK). Each picture is one half of the word.
PAIRS = {
    "heartbeat": ((0x2764, 0x1F941), "a heart and a drum", "HEARTBEAT", "하트비트", "ハートビート", "心跳", "心跳", "HERZSCHLAG"),
    "honeymoon": ((0x1F36F, 0x1F315), "a honey pot and a full moon", "HONEYMOON", "허니문", "ハネムーン", "蜜月", "蜜月", "HONIGMOND"),
    "sunglasses": ((0x2600, 0x1F453), "the sun and a pair of glasses", "SUNGLASSES", "선글라스", "サングラス", "太陽眼鏡", "太阳镜", "SONNEN－|BRILLE", "太陽眼鏡"),
    "starlight": ((0x2B50, 0x1F4A1), "a star and a light bulb", "STARLIGHT", "스타라이트", "スターライト", "星光", "星光", "STERNEN－|LICHT"),
    "moonlight": ((0x1F315, 0x1F4A1), "a full moon and a light bulb", "MOONLIGHT", "문라이트", "ムーンライト", "月光", "月光", "MONDLICHT"),
    "snowball": ((0x2744, 0x26BD), "a snowflake and a ball", "SNOWBALL", "스노우볼", "スノーボール", "雪球", "雪球", "SCHNEEBALL"),
    "raindrop": ((0x1F327, 0x1F4A7), "a rain cloud and a drop", "RAINDROP", "레인드롭", "レインドロップ", "雨滴", "雨滴", "REGEN－|TROPFEN"),
    "seahorse": ((0x1F30A, 0x1F434), "a wave and a horse", "SEAHORSE", "씨호스", "シーホース", "海馬", "海马", "SEEPFERD"),
    "firefly": ((0x1F525, 0x1FAB0), "a flame and a fly", "FIREFLY", "파이어플라이", "ファイアフライ", "螢火蟲", "萤火虫", "GLÜH－|WÜRMCHEN"),
    "starfish": ((0x2B50, 0x1F41F), "a star and a fish", "STARFISH", "스타피쉬", "スターフィッシュ", "海星", "海星", "SEESTERN"),
    "moonrabbit": ((0x1F315, 0x1F407), "a full moon and a rabbit", "MOON RABBIT", "문 래빗", "ムーン・ラビット", "月兔", "月兔", "MONDHASE"),
    "paperplane": ((0x1F4C4, 0x2708), "a sheet of paper and an aeroplane", "PAPER PLANE", "페이퍼 플레인", "ペーパー・プレーン", "紙飛機", "纸飞机", "PAPIER－|FLIEGER"),
    "goldfish": ((0x1F947, 0x1F41F), "a gold medal and a fish", "GOLDFISH", "골드피쉬", "ゴールドフィッシュ", "金魚", "金鱼", "GOLDFISCH"),
    "hotdog": ((0x1F321, 0x1F436), "a thermometer running hot and a dog", "HOT DOG", "핫도그", "ホットドッグ", "熱狗", "热狗", "HOTDOG"),
    "catwalk": ((0x1F431, 0x1F6B6), "a cat and a walking figure", "CATWALK", "캣워크", "キャットウォーク", "貓步", "猫步", "CATWALK"),
    "daydream": ((0x2600, 0x1F4AD), "the sun and a thought bubble", "DAYDREAM", "데이드림", "デイドリーム", "白日夢", "白日梦", "TAGTRAUM"),
    "moonstone": ((0x1F315, 0x1FAA8), "a full moon and a stone", "MOONSTONE", "문스톤", "ムーンストーン", "月光石", "月光石", "MONDSTEIN"),
    "fireball": ((0x1F525, 0x26BD), "a flame and a ball", "FIREBALL", "파이어볼", "ファイアボール", "火球", "火球", "FEUERBALL"),
    "raincoat": ((0x1F327, 0x1F9E5), "a rain cloud and a coat", "RAINCOAT", "레인코트", "レインコート", "雨衣", "雨衣", "REGEN－|MANTEL"),
    "bookworm": ((0x1F4D6, 0x1FAB1), "an open book and a worm", "BOOKWORM", "북웜", "ブックワーム", "書蟲", "书虫", "BÜCHERWURM"),
    "football": ((0x1F9B6, 0x26BD), "a foot and a ball", "FOOTBALL", "풋볼", "フットボール", "足球", "足球", "FUSSBALL"),
}

ROLES = {  # TW, CN, EN, JP, KO, DE
    "leader": ("隊長", "队长", "Leader", "リーダー", "리더", "Leader"),
    "mainvocal": ("主唱", "主唱", "Main vocal", "メインボーカル", "메인보컬", "Main Vocal"),
    "leadvocal": ("領唱", "领唱", "Lead vocal", "リードボーカル", "리드보컬", "Lead Vocal"),
    "subvocal": ("副唱", "副唱", "Sub vocal", "サブボーカル", "서브보컬", "Sub Vocal"),
    "mainrapper": ("主Rapper", "主Rapper", "Main rapper", "メインラッパー", "메인래퍼", "Main Rapper"),
    "maindancer": ("主舞", "主舞", "Main dancer", "メインダンサー", "메인댄서", "Main Dancer"),
    "leaddancer": ("領舞", "领舞", "Lead dancer", "リードダンサー", "리드댄서", "Lead Dancer"),
    "visual": ("門面", "门面", "Visual", "ビジュアル", "비주얼", "Visual"),
    "maknae": ("忙內", "忙内", "Maknae", "マンネ", "막내", "Maknae"),
}

CITIES = {  # TW, CN, EN/DE, JP, KO
    "seoul": ("首爾", "首尔", "Seoul", "ソウル", "서울"),
    "busan": ("釜山", "釜山", "Busan", "釜山", "부산"),
    "incheon": ("仁川", "仁川", "Incheon", "仁川", "인천"),
    "daegu": ("大邱", "大邱", "Daegu", "大邱", "대구"),
    "gwangju": ("光州", "光州", "Gwangju", "光州", "광주"),
    "jeju": ("濟州", "济州", "Jeju", "済州", "제주"),
    "daejeon": ("大田", "大田", "Daejeon", "大田", "대전"),
    "suwon": ("水原", "水原", "Suwon", "水原", "수원"),
}

# A member's line: a fan's tagline with {g} for the group name. "_m" keys hold the forms for a man
# where the language needs them (Chinese pronoun, German noun gender).
TRAITS = {
    "highnote": {
        "TW": "{g}的爆發高音擔當", "CN": "{g}的爆发高音担当", "EN": "{g}'s high-note powerhouse",
        "JP": "{g}のパワフル高音担当", "KO": "{g}의 폭발 고음 담당", "DE": "Die Powerstimme von {g}"},
    "dance": {
        "TW": "{g}的俐落舞蹈擔當", "CN": "{g}的利落舞蹈担当", "EN": "{g}'s razor-sharp dancer",
        "JP": "{g}のキレキレダンス担当", "KO": "{g}의 칼각 춤선 담당", "DE": "Die Tanzmaschine von {g}"},
    "rap": {
        "TW": "{g}的快嘴Rapper", "CN": "{g}的快嘴Rapper", "EN": "{g}'s rapid-fire main rapper",
        "JP": "{g}の高速ラップ担当", "KO": "{g}의 속사포 래퍼", "DE": "Schnellfeuer-Rapperin bei {g}",
        "DE_m": "Schnellfeuer-Rapper bei {g}"},
    "fashion": {
        "TW": "{g}的機場時尚擔當", "CN": "{g}的机场时尚担当", "EN": "{g}'s airport-fashion icon",
        "JP": "{g}の空港ファッション番長", "KO": "{g}의 공항 패션 장인", "DE": "Das Mode-Icon von {g}"},
    "husky": {
        "TW": "{g}的招牌沙啞嗓音", "CN": "{g}的招牌沙哑嗓音", "EN": "The husky voice of {g}",
        "JP": "{g}のハスキーボイス", "KO": "{g}의 허스키 보이스", "DE": "Die rauchige Stimme von {g}"},
    "choreo": {
        "TW": "{g}的編舞擔當", "CN": "{g}的编舞担当", "EN": "{g}'s in-house choreographer",
        "JP": "{g}の振付担当", "KO": "{g}의 안무 제작 담당", "DE": "Die Choreografin von {g}",
        "DE_m": "Der Choreograf von {g}"},
    "variety": {
        "TW": "{g}的綜藝氣氛製造機", "CN": "{g}的综艺气氛制造机", "EN": "{g}'s variety-show mood maker",
        "JP": "{g}のバラエティ番長", "KO": "{g}의 예능감 만렙 분위기 메이커", "DE": "Die Gute-Laune-Garantin von {g}",
        "DE_m": "Der Gute-Laune-Garant von {g}"},
    "aegyo": {
        "TW": "{g}的撒嬌團寵", "CN": "{g}的撒娇团宠", "EN": "{g}'s aegyo-packed maknae",
        "JP": "{g}の愛嬌たっぷりマンネ", "KO": "{g}의 애교 만점 막내", "DE": "Das Aegyo-Nesthäkchen von {g}"},
    "writer": {
        "TW": "{g}的創作擔當", "CN": "{g}的创作担当", "EN": "{g}'s songwriting brain",
        "JP": "{g}の作詞作曲担当", "KO": "{g}의 작곡돌", "DE": "Der Songwriting-Kopf von {g}"},
    "speech": {
        "TW": "{g}的催淚感言隊長", "CN": "{g}的催泪感言队长", "EN": "{g}'s tear-jerking leader",
        "JP": "{g}の泣かせるリーダー", "KO": "{g}의 눈물 소감 리더", "DE": "Die rührende Leaderin von {g}",
        "DE_m": "Der rührende Leader von {g}"},
    "live": {
        "TW": "{g}的直播聊天達人", "CN": "{g}的直播聊天达人", "EN": "{g}'s chatty livestreamer",
        "JP": "{g}の深夜配信おしゃべり担当", "KO": "{g}의 새벽 라방 수다 요정", "DE": "Die Plaudertasche von {g}"},
}


GENRES = {  # TW, CN, EN, JP, KO, DE
    "synth": ("合成器流行", "合成器流行", "Synth-pop", "シンセポップ", "신스팝", "Synthpop"),
    "edm": ("EDM", "EDM", "EDM", "EDM", "EDM", "EDM"),
    "ballad": ("抒情曲", "抒情曲", "Ballad", "バラード", "발라드", "Ballade"),
    "rnb": ("R&B", "R&B", "R&B", "R&B", "R&B", "R&B"),
    "hiphop": ("嘻哈", "嘻哈", "Hip-hop", "ヒップホップ", "힙합", "Hip-Hop"),
    "citypop": ("城市流行", "城市流行", "City pop", "シティポップ", "시티팝", "City-Pop"),
    "house": ("浩室", "浩室", "House", "ハウス", "하우스", "House"),
    "rock": ("搖滾", "摇滚", "Pop rock", "ポップロック", "팝 록", "Poprock"),
    "funk": ("放克", "放克", "Funk", "ファンク", "펑크", "Funk"),
    "disco": ("迪斯可", "迪斯科", "Disco", "ディスコ", "디스코", "Disco"),
    "tropical": ("熱帶浩室", "热带浩室", "Tropical house", "トロピカルハウス", "트로피컬 하우스", "Tropical House"),
    "dancepop": ("舞曲流行", "舞曲流行", "Dance-pop", "ダンスポップ", "댄스 팝", "Dancepop"),
}
# Release kinds with their label (TW, CN, EN, JP, KO, DE).
RELEASES = {
    "mini": ("迷你專輯", "迷你专辑", "Mini album", "ミニアルバム", "미니앨범", "Mini-Album"),
    "full": ("正規專輯", "正规专辑", "Full album", "フルアルバム", "정규앨범", "Studioalbum"),
    "single": ("數位單曲", "数字单曲", "Digital single", "デジタルシングル", "디지털 싱글", "Digitale Single"),
    "japan": ("日本單曲", "日本单曲", "Japanese single", "日本シングル", "일본 싱글", "Japan-Single"),
    "ost": ("電視劇OST", "电视剧OST", "Drama OST", "ドラマOST", "드라마 OST", "Drama-OST"),
    "solo": ("個人單曲", "个人单曲", "Solo single", "ソロシングル", "솔로 싱글", "Solo-Single"),
    "special": ("特別單曲", "特别单曲", "Special single", "スペシャルシングル", "스페셜 싱글", "Special-Single"),
}
WINS = {  # music-show wins, a fact fans quote
    0: None,
    1: ("音樂節目一冠", "音乐节目一冠", "1 music show win", "音楽番組1冠", "음악방송 1위", "1 Musikshow-Sieg"),
    3: ("音樂節目三冠", "音乐节目三冠", "3 music show wins", "音楽番組3冠", "음악방송 3관왕", "3 Musikshow-Siege"),
    5: ("音樂節目五冠", "音乐节目五冠", "5 music show wins", "音楽番組5冠", "음악방송 5관왕", "5 Musikshow-Siege"),
}
TRACK_KIND = {  # TW, CN, EN, JP, KO, DE
    "title": ("主打歌", "主打歌", "Title track", "タイトル曲", "타이틀곡", "Titelsong"),
    "bside": ("收錄曲", "收录曲", "B-side", "収録曲", "수록곡", "B-Seite"),
    "fan": ("粉絲歌", "粉丝歌", "Fan song", "ファンソング", "팬송", "Fansong"),
}
GROUP_GENRES = {
    "veska": ["synth", "edm", "dancepop", "ballad"], "quor": ["hiphop", "rnb", "funk", "edm"],
    "drin": ["rock", "edm", "hiphop", "ballad"], "pell": ["disco", "funk", "citypop", "synth"],
    "zuno": ["tropical", "dancepop", "rock", "house"], "mirel": ["rnb", "ballad", "citypop"],
    "orra": ["hiphop", "edm", "dancepop"], "kyro": ["edm", "hiphop", "rock", "funk"],
}

# Pairs drawn in a place (the paper plane flies over a city).
PAIR_SCENES = {"paperplane": "city", "starfish": "ocean"}

# Titles with a mark, each mark one that the language writes there (every mark of the answer line is
# used somewhere): key -> (stage, icons, how the icons are joined, what they are, EN, KO, JP, TW, CN, DE,
# optional HK).
MARKED = {
    "bang": (3, (0x1F4A5,), None, "a comic-book explosion", "KABOOM！", "콰광！", "ドカーン！", "砰！", "砰！", "KAWUMM！"),
    "lalala": (3, (0x1F3B6,), None, "a run of music notes", "LA LA LA♪", "라 라 라♪", "ラ・ラ・ラ♪", "啦啦啦♪", "啦啦啦♪", "LA LA LA♪"),
    "goodbye": (3, (0x1F44B,), None, "a waving hand", "GOODBYE", "굿바이", "グッドバイ。", "再見。", "再见。", "TSCHÜSS"),
    "hello": (4, (0x260E,), None, "a ringing telephone", "HELLO？", "헬로？", "ハロー？", "喂？", "喂？", "HALLO？"),
    "woof": (4, (0x1F436,), None, "a barking puppy, its bark drawn as sound waves", "WOOF～WOOF", "멍～멍", "ワン～ワン", "汪～汪", "汪～汪", "WAU～WAU"),
    "yes_no": (4, (0x2B55, 0x274C), None, "a circle and a cross", "YES，NO", "예스，노", "イエス，ノー", "是，不是", "是，不是", "JA，NEIN"),
    "star_moon": (5, (0x2B50, 0x1F315), "amp", "a star and a full moon", "STAR＆MOON", "스타＆문", "スター＆ムーン", "星星、月亮", "星星、月亮", "STERN＆MOND"),
    "day_night": (5, (0x2600, 0x1F319), "slash", "the sun and a crescent moon", "DAY／NIGHT", "데이／나잇", "デイ／ナイト", "白天／黑夜", "白天／黑夜", "TAG／NACHT"),
    "at_home": (5, (0x1F3E0, 0x1F4CD), None, "a house and a map pin", "@HOME", "@홈", "@ホーム", "@家", "@家", "@ZUHAUSE"),
    "sleepy": (6, (0x1F971,), None, "a yawning face", "SLEEPY…", "슬리피…", "スリーピー…", "好睏…", "好困…", "MÜDE…"),
    "noon": (6, (0x1F55B,), None, "a clock with both hands on twelve", "12：00", "12：00", "12：00", "12：00", "12：00", "12：00"),
    "i_love_pizza": (6, (0x2764, 0x1F355), None, "a heart and a slice of pizza", "I♥PIZZA", "아이♥피자", "アイ♥ピザ", "我♥披薩", "我♥披萨", "ICH♥PIZZA", "我♥薄餅"),
    "lucky_star": (7, (0x1F340, 0x2B50), None, "a four-leaf clover and a star", "LUCKY★STAR", "럭키★스타", "ラッキー★スター", "幸運★星", "幸运★星", "GLÜCKS－|STERN"),
    "dr_snowman": (7, (0x26C4, 0x1FA7A), None, "a snowman and a doctor's stethoscope", "DR．SNOWMAN", "닥터 스노우맨", "ドクター・スノーマン", "雪人醫生", "雪人医生", "DOKTOR SCHNEEMANN"),
    "after_rain": (7, (0x1F327, 0x2600), "arrow", "a rain cloud, then the sun", "AFTER THE RAIN", "비 온 뒤 맑음", "雨のち晴れ", "雨過天晴", "雨过天晴", "NACH DEM REGEN"),
}
# Marked titles drawn with more than their icons: the puppy's bark as sound waves.
MARKED_PICTURES = {"woof": {"sound": True}}

# Members drawn with drops of water on their icon (dew on a seedling).
MEMBER_DROPS = {"DEW"}

# How a colour title's picture shows a material, so the colour reads as its word (gold shines).
SHEEN = {"golden": " with a metallic gold sheen", "silver": " with a metallic silver sheen"}

# Hong Kong's own words in descriptions written from the Taiwan ones, in the order they are applied.
HK_WORDS = [
    ("數位", "數碼"), ("正規專輯", "正規大碟"), ("年專輯", "年大碟"), ("抒情曲", "慢歌"),
    ("電視劇", "劇集"), ("越聽越上頭", "越聽越上癮"), ("機場時尚", "機場時裝"), ("綜藝氣氛製造機", "綜藝開心果"),
    ("浩室", "House"), ("放克", "Funk"), ("迪斯可", "Disco"), ("影片", "片段"),
]

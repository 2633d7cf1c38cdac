"""What else a reader could take each picture for: rival answers per word of the universe, per language.

compose.py joins them into each quest's `rivals` (a title's rivals are its words' rivals put together
the way the title is), gen_content.py writes them to data/PicRivalsData.csv, and the content checker
refuses a quest whose rival fills the answer's slots and is spelled by the tiles on too many boards.

Each entry is "LANG word word | LANG word ..."; "+" inside a word is a space. HK falls back to TW.
German nouns carry their gender after a colon ("HUND:m") where a colour's ending needs it; a German
colour that takes endings ends in "*".
"""


def parse(spec):
    out = {}
    for part in spec.split("|"):
        part = part.strip()
        if not part:
            continue
        lang, *words = part.split()
        out[lang] = [w.replace("+", " ") for w in words]
    return out


# ---- the nouns of song titles ----
NOUNS = {k: parse(v) for k, v in {
    "rocket": "TW 太空船 飛船 | CN 飞船 | EN SPACESHIP SHUTTLE MISSILE | JP シャトル ウチュウセン | KO 우주선 스페이스십 | DE RAUMSCHIFF:n SHUTTLE:n",
    "candy": "TW 糖 軟糖 喜糖 | CN 糖 软糖 喜糖 | EN SWEET SWEETS TOFFEE BONBON | JP アメ キャンディー ボンボン | KO 사탕 봉봉 캐러멜 | DE SÜSSIGKEIT:f KARAMELL:n",
    "honey": "TW 蜂蜜罐 果醬 | CN 蜂蜜罐 果酱 | EN HONEYPOT JAR JAM | JP ハチミツ ジャム | KO 꿀 꿀단지 잼 | DE HONIGTOPF:m MARMELADE:f",
    "balloon": "TW 汽球 | CN 汽球 | EN BALLOONS | JP フウセン | KO 풍선 | DE LUFTBALLON:m",
    "parrot": "TW 鳥 小鳥 金剛鸚鵡 | CN 鸟 小鸟 金刚鹦鹉 | EN BIRD MACAW | JP オウム インコ バード | KO 앵무새 새 | DE VOGEL:m ARA:m",
    "guitar": "TW 電吉他 貝斯 | HK 電結他 | CN 电吉他 贝斯 | EN BASS UKULELE | JP ベース エレキ ウクレレ | KO 베이스 일렉기타 | DE BASS:m E－GITARRE:f",
    "robot": "TW 機械人 人造人 | HK 機器人 | CN 机械人 | EN ANDROID CYBORG BOT | JP アンドロイド ロボ | KO 안드로이드 로보트 | DE ANDROIDE:m MASCHINE:f",
    "camera": "TW 照相機 照片 | CN 照相机 照片 | EN PHOTO SNAPSHOT | JP シャシン フォト | KO 사진 포토 | DE FOTO:n FOTOAPPARAT:m",
    "cookie": "TW 曲奇 餅 | HK 餅乾 | CN 曲奇 饼 | EN BISCUIT | JP ビスケット クラッカー | KO 비스킷 과자 | DE KEKSE:p PLÄTZCHEN:n",
    "cake": "TW 生日 生日蛋糕 | CN 生日 生日蛋糕 | EN BIRTHDAY BIRTHDAY+CAKE TORTE | JP バースデー バースデーケーキ | KO 생일 생일케이크 케익 | DE TORTE:f GEBURTSTAG:m",
    "gift": "TW 禮盒 驚喜 | CN 礼盒 惊喜 | EN PRESENT BOX | JP プレゼント | KO 선물 프레젠트 | DE PAKET:n PRÄSENT:n",
    "ribbon": "TW 緞帶 絲帶 髮夾 | CN 缎带 丝带 发夹 | EN BOW BOWTIE | JP チョウチョ | KO 나비 보우 | DE MASCHE:f BAND:n",
    "train": "TW 高鐵 列車 新幹線 | CN 高铁 列车 动车 | EN BULLET+TRAIN EXPRESS RAILWAY | JP シンカンセン | KO 기차 열차 케이티엑스 | DE BAHN:f EISENBAHN:f",
    "pineapple": "TW 菠蘿 旺來 | HK 鳳梨 | CN 凤梨 | EN ANANAS | JP パイン | KO 파인 | DE PINEAPPLE:f",
    "penguin": "TW 小鳥 | CN 小鸟 | EN BIRD | JP トリ | KO 새 | DE VOGEL:m",
    "rabbit": "TW 白兔 | CN 白兔 | EN BUNNY HARE | JP ウサギ バニー | KO 토끼 버니 | DE KANINCHEN:n HÄSCHEN:n",
    "puppy": "TW 狗狗 小狗狗 狗 | CN 狗狗 狗 | EN DOG DOGGY DOGGO PUP | JP イヌ コイヌ ワンちゃん ドッグ | KO 강아지 개 도그 | DE HUND:m HÜNDCHEN:n",
    "whale": "TW 大魚 | CN 大鱼 | EN FISH ORCA | JP クジラ | KO 고래 | DE FISCH:m",
    "dolphin": "TW 鯨魚 小魚 | CN 鲸鱼 小鱼 | EN FISH WHALE | JP イルカ | KO 돌고래 | DE FISCH:m",
    "banana": "TW 芭蕉 | CN 芭蕉 | EN BANANAS | JP バナナズ | KO 바나나들 | DE BANANEN:p",
    "cactus": "TW 多肉 | CN 多肉 | EN SUCCULENT PLANT | JP サボテン | KO 선인장 | DE PFLANZE:f",
    "clover": "TW 四葉草 苜蓿 | CN 幸运草 三叶草 | EN SHAMROCK LUCK LUCKY | JP シロツメクサ ラッキー | KO 네잎클로버 행운 | DE GLÜCKSKLEE:m KLEE:m",
    "donut": "TW 甜圈 | HK 甜甜圈 | CN 甜圈 | EN DOUGHNUT BAGEL | JP ドーナッツ | KO 도너츠 | DE KRAPFEN:m",
    "mirror": "TW 鏡 化妝鏡 | CN 镜 化妆镜 | EN GLASS | JP カガミ | KO 거울 | DE GLAS:n",
    "diamond": "TW 寶石 鑽 | CN 宝石 钻 | EN GEM JEWEL CRYSTAL | JP ジュエル ホウセキ | KO 보석 주얼 | DE JUWEL:n EDELSTEIN:m KRISTALL:m",
    "unicorn": "TW 獨角馬 小馬 | CN 独角马 小马 | EN HORSE PONY PEGASUS | JP ペガサス ポニー | KO 페가수스 포니 | DE PFERD:n PONY:n",
    "butterfly": "TW 蝴蝶兒 | CN 蝴蝶儿 | EN MOTH | JP チョウ チョウチョ | KO 나비 | DE FALTER:m",
    "sunflower": "TW 太陽花 | CN 太阳花 | EN FLOWER DAISY | JP ヒマワリ フラワー | KO 해바라기 | DE BLUME:f",
    "lollipop": "TW 糖果 | HK 波板糖 | CN 糖果 | EN CANDY SWIRL | JP キャンディ ペロペロ | KO 사탕 캔디 | DE BONBON:n LOLLI:m",
    "strawberry": "TW 士多啤梨 | HK 草莓 | CN 士多啤梨 | EN BERRY | JP イチゴ ベリー | KO 딸기 베리 | DE BEERE:f",
    "watermelon": "TW 西瓜片 | CN 西瓜片 | EN MELON | JP スイカ メロン | KO 수박 멜론 | DE MELONE:f",
    "volcano": "TW 火山爆發 高山 | CN 火山爆发 高山 | EN MOUNTAIN ERUPTION | JP カザン マウンテン | KO 화산 마운틴 | DE BERG:m",
    "dinosaur": "TW 雷龍 長頸龍 | CN 雷龙 长颈龙 | EN DINO BRONTOSAURUS | JP キョウリュウ ディノ | KO 공룡 디노 | DE SAURIER:m DINO:m",
    "telescope": "TW 天文望遠鏡 | CN 天文望远镜 | EN SPYGLASS | JP ボウエンキョウ | KO 망원경 | DE FERNROHR:n",
    "popcorn": "TW 玉米花 | HK 爆谷 | CN 玉米花 | EN CORN SNACK | JP ポップコーンズ | KO 팝콘들 | DE MAIS:m",
    "cupcake": "TW 蛋糕 小蛋糕 | CN 蛋糕 小蛋糕 | EN MUFFIN CAKE | JP マフィン ケーキ | KO 머핀 케이크 | DE MUFFIN:m TÖRTCHEN:n",
    "chocolate": "TW 朱古力 | HK 巧克力 | CN 朱古力 | EN CHOCO CHOC | JP チョコ | KO 초코 초콜렛 | DE SCHOKO:f",
    "teddy": "TW 小熊 熊熊 | HK 啤啤熊 | CN 小熊 熊熊 | EN BEAR TEDDY | JP クマ テディ | KO 곰 곰인형 | DE BÄR:m KUSCHELBÄR:m",
    "icecream": "TW 霜淇淋 甜筒 | HK 冰淇淋 | CN 甜筒 | EN CONE SOFT+SERVE | JP ソフトクリーム ソフト | KO 소프트콘 콘 | DE SOFTEIS:n EIS:n",
    "lipstick": "TW 唇膏 | HK 口紅 | CN 唇膏 | EN LIP BALM | JP クチベニ ルージュ | KO 루즈 | DE LIPPENSTIFT:m",
    "sneakers": "TW 運動鞋 跑鞋 | HK 運動鞋 | CN 运动鞋 跑鞋 | EN SHOES | JP クツ シューズ | KO 운동화 슈즈 | DE SCHUH:m SCHUHE:p",
    "bicycle": "TW 單車 自行車 | HK 腳踏車 | CN 单车 | EN BIKE CYCLE | JP バイク ジテンシャ | KO 자전거 바이크 | DE RAD:n",
    "carousel": "TW 木馬 | CN 木马 | EN MERRY－GO－ROUND HORSE | JP メリーゴーランド | KO 회전목마 | DE PFERD:n",
    "hourglass": "TW 時間 | CN 时间 | EN TIMER SANDGLASS | JP スナドケイ タイマー | KO 모래시계 | DE STUNDENGLAS:n",
    "magnet": "TW 磁石 | HK 磁鐵 | CN 磁石 吸铁石 | EN HORSESHOE | JP ジシャク | KO 자석 | DE HUFEISEN:n",
    "trophy": "TW 獎杯 冠軍 | HK 獎盃 | CN 奖盃 冠军 | EN CUP WINNER | JP カップ | KO 컵 우승컵 | DE CUP:m TROPHÄE:f",
    "puzzle": "TW 拼圖塊 | CN 拼图块 | EN JIGSAW PIECE | JP ジグソー ピース | KO 직소 | DE TEIL:n",
    "coaster": "TW 過山車 | HK 雲霄飛車 | CN 云霄飞车 | EN RIDE ROLLERCOASTER | JP ジェットコースター | KO 청룡열차 | DE ACHTERBAHN:f",
    "octopus": "TW 八爪魚 | HK 章魚 | CN 八爪鱼 | EN SQUID | JP タコ | KO 문어 | DE KRAKE:m TINTENFISCH:m",
    "flame": "TW 火 火苗 | CN 火 火苗 | EN FIRE BLAZE | JP ファイア ホノオ | KO 불 파이어 | DE FEUER:n",
    "heart": "TW 心 | CN 心 | EN LOVE | JP ラブ | KO 러브 | DE LIEBE:f",
    "plane": "TW 客機 噴射機 | CN 客机 喷气机 | EN JET AIRPLANE AIRCRAFT | JP ジェット ヒコウキ | KO 비행기 제트 | DE JET:m FLIEGER:m",
    "bird": "TW 鳥 麻雀 | CN 鸟 麻雀 | EN ROBIN SPARROW | JP トリ | KO 새 | DE SPATZ:m",
    "fish": "TW 魚 | CN 鱼 | EN GOLDFISH | JP サカナ | KO 물고기 | DE GOLDFISCH:m",
    "bell": "TW 鐘 | CN 钟 | EN CHIME RING | JP スズ カネ | KO 종 | DE KLINGEL:f",
    "car": "TW 車 轎車 | CN 车 轿车 | EN AUTO | JP クルマ | KO 자동차 차 | DE WAGEN:m",
    "boat": "TW 船 帆 | CN 船 帆 | EN SAIL SHIP YACHT BOAT SAILING+BOAT | JP ヨット ボート | KO 요트 배 보트 | DE SCHIFF:n BOOT:n",
    "house": "TW 家 屋子 | CN 家 屋子 | EN HOME | JP イエ ホーム | KO 집 홈 | DE HEIM:n",
    "tent": "TW 營 | CN 营 | EN CAMP | JP キャンプ | KO 캠프 | DE LAGER:n",
    "shell": "TW 海螺 | CN 海螺 | EN SEASHELL CONCH | JP カイ カイガラ | KO 조개 쉘 | DE SEEMUSCHEL:f",
    "apple": "TW 蘋 | CN 苹 | EN FRUIT | JP リンゴ | KO 사과 | DE OBST:n",
    "grape": "TW 提子 | HK 葡萄 | CN 提子 | EN GRAPES BERRIES | JP ブドウ グレープス | KO 포도 | DE TRAUBEN:p",
    "mushroom": "TW 香菇 | CN 香菇 | EN TOADSTOOL | JP キノコ | KO 버섯 | DE FLIEGENPILZ:m",
    "feather": "TW 羽 | CN 羽 | EN QUILL PLUME | JP ハネ | KO 깃털 | DE KIEL:m",
    "candle": "TW 燭光 | CN 烛光 | EN LIGHT | JP ロウソク | KO 촛불 양초 | DE LICHT:n",
    "lantern": "TW 紅燈籠 燈 | CN 红灯笼 灯 | EN LAMP LIGHT | JP チョウチン | KO 등불 초롱 | DE LAMPION:m",
    "drum": "TW 小鼓 打鼓 | CN 小鼓 打鼓 | EN SNARE | JP タイコ | KO 북 | DE PAUKE:f",
    "trumpet": "TW 喇叭 | CN 喇叭 | EN HORN BUGLE | JP ラッパ ホルン | KO 나팔 | DE HORN:n",
    "violin": "TW 大提琴 | CN 大提琴 | EN FIDDLE CELLO | JP ヴァイオリン チェロ | KO 첼로 | DE VIOLINE:f CELLO:n",
    "microphone": "TW 麥克風 話筒 | HK 麥克風 | CN 话筒 | EN MIC MIKE | JP マイクロフォン | KO 마이크로폰 | DE MIKRO:n",
    "radio": "TW 電台 | CN 电台 | EN STEREO BOOMBOX | JP ステレオ | KO 스테레오 | DE STEREO:n",
    "letter": "TW 信 郵件 | CN 信 邮件 | EN MAIL ENVELOPE EMAIL | JP メール テガミ | KO 편지 메일 | DE UMSCHLAG:m POST:f",
    "dress": "TW 裙子 連衣裙 | HK 洋裝 連身裙 | CN 裙子 | EN GOWN SKIRT | JP ワンピース スカート | KO 원피스 스커트 | DE ROCK:m",
    "hat": "TW 禮帽 高帽 紳士帽 | CN 礼帽 高帽 | EN TOPHAT | JP ボウシ | KO 모자 햇 | DE ZYLINDER:m",
    "scarf": "TW 頸巾 | HK 圍巾 | CN 颈巾 | EN SHAWL | JP マフラー | KO 목도리 머플러 | DE TUCH:n",
    "kite": "TW 紙鳶 | CN 纸鸢 | EN FLYER | JP タコ | KO 연 | DE FLUGDRACHEN:m",
    "parachute": "TW 傘 | CN 伞 | EN CHUTE GLIDER | JP ラッカサン | KO 낙하산 | DE SCHIRM:m",
    "skateboard": "TW 滑板車 | CN 滑板车 | EN SKATE BOARD | JP スケボー | KO 스케보 보드 | DE BRETT:n",
}.items()}

# ---- modifiers: colours and places ----
COLOURS = {k: parse(v) for k, v in {
    "golden": "TW 黃色 金黃 黃金 | CN 黄色 金黄 黄金 | EN GOLDEN YELLOW | JP ゴールデン イエロー | KO 골든 옐로 황금 | DE GELB* GOLD",
    "silver": "TW 灰色 白色 金屬 | CN 灰色 白色 金属 | EN GREY GRAY WHITE METAL STEEL CHROME | JP グレー ホワイト メタル | KO 그레이 화이트 메탈 회색 | DE GRAU* WEISS*",
    "pink": "TW 粉色 桃紅色 | CN 粉色 桃红色 | EN ROSY MAGENTA | JP モモイロ | KO 분홍 | DE PINK",
    "blue": "TW 藍 深藍 | CN 蓝 深蓝 | EN AZURE NAVY | JP アオ ネイビー スカイ | KO 파란 네이비 스카이 | DE HIMMELBLAU* TÜRKIS",
    "red": "TW 紅 大紅 橙色 | CN 红 大红 橙色 | EN CRIMSON SCARLET ORANGE | JP アカ オレンジ | KO 빨간 오렌지 | DE ORANGE",
    "purple": "TW 紫 紫羅蘭 粉紅 | CN 紫 紫罗兰 粉红 | EN VIOLET LILAC LAVENDER MAGENTA PINK | JP バイオレット ムラサキ ピンク | KO 보라 바이올렛 핑크 | DE VIOLETT* PINK",
    "green": "TW 綠 翠綠 青色 | CN 绿 翠绿 青色 | EN LIME MINT EMERALD OLIVE | JP ミドリ ライム ミント | KO 초록 라임 민트 녹색 | DE MINT OLIV",
    "black": "TW 黑 暗黑 深色 灰色 | CN 黑 暗黑 深色 灰色 | EN DARK SHADOW GREY EBONY | JP ダーク クロ | KO 다크 검은 | DE DUNKEL* GRAU*",
}.items()}

SCENES = {k: parse(v) for k, v in {
    "midnight": "TW 午夜的 月光下的 深夜的 夜晚的 夜空下的 | CN 午夜的 月光下的 深夜的 夜晚的 夜空下的 | EN NIGHT MOON MOONLIGHT MOONLIT STARRY | JP ナイト ムーン ムーンライト | KO 나이트 문 문라이트 | DE MOND MONDNACHT MITTERNACHTS STERNEN",
    "summer": "TW 夏日的 海灘上的 沙灘上的 夏天裡的 | CN 夏日的 海滩上的 沙滩上的 夏天里的 | EN BEACH SUNNY TROPICAL ISLAND | JP ビーチ サンシャイン トロピカル | KO 비치 선샤인 | DE STRAND SONNEN URLAUBS",
    "winter": "TW 冬日的 雪地裡的 下雪的 雪中的 | CN 冬日的 雪地里的 下雪的 雪中的 | EN SNOW SNOWY FROZEN | JP スノー | KO 스노우 겨울 | DE SCHNEE",
    "city": "TW 城市裡的 城市的 都市中的 都市裡的 黃昏的 夕陽下的 都市的 | CN 城市里的 城市的 都市中的 都市里的 黄昏的 夕阳下的 都市的 | EN TOWN URBAN SUNSET DOWNTOWN | JP タウン サンセット アーバン | KO 타운 선셋 어반 | DE ABEND GROSSSTADT",
    "ocean": "TW 海洋的 大海上的 海浪上的 海邊的 | CN 海洋的 大海上的 海浪上的 海边的 | EN SEA WAVE WAVES MARINE | JP シー ウェーブ マリン | KO 씨 웨이브 마린 | DE SEE WELLEN MEER",
    "space": "TW 太空裡的 宇宙中的 宇宙裡的 太空的 星空下的 | CN 太空里的 宇宙中的 宇宙里的 太空的 星空下的 | EN GALAXY STAR COSMIC STARRY PLANET COSMOS | JP ギャラクシー コスモ ユニバース | KO 갤럭시 코스모 유니버스 | DE ALL STERNEN GALAXIE KOSMOS",
    "neon": "TW 霓虹燈的 霓虹下的 霓虹的 霓虹色的 發光的 燈光下的 | CN 霓虹灯的 霓虹下的 霓虹的 霓虹色的 发光的 灯光下的 | EN GLOW GLOWING LIGHT ELECTRIC | JP グロー ライト | KO 글로우 라이트 | DE LEUCHT LICHT",
    "party": "TW 聚會 派對上的 {}聚會 | CN 聚会 派对上的 {}聚会 | EN CONFETTI FIESTA FESTIVAL BIRTHDAY | JP フェスタ フェス バースデー | KO 페스타 페스티벌 | DE FEIER FEST KONFETTI",
    "garden": "TW 花園裡的 花叢中的 花園的 花叢裡的 草地上的 春天的 | CN 花园里的 花丛中的 花园的 花丛里的 草地上的 春天的 | EN FLOWER SPRING MEADOW FIELD PARK | JP フラワー スプリング | KO 플라워 스프링 | DE BLUMEN FRÜHLINGS WIESEN",
}.items()}

# ---- members, by English stage name ----
MEMBERS = {k: parse(v) for k, v in {
    "CHERRY": "TW 車厘子 | HK 櫻桃 | CN 车厘子 | EN CHERRIES | JP サクランボ | KO 앵두 | DE KIRSCHEN",
    "PEACH": "TW 蜜桃 水蜜桃 | CN 蜜桃 水蜜桃 | EN APRICOT PLUM | JP モモ | KO 복숭아 | DE APRIKOSE",
    "LEMON": "TW 萊姆 柑橘 | CN 青柠 柑橘 | EN LIME CITRUS | JP ライム | KO 라임 | DE LIMETTE",
    "KIWI": "TW 獼猴桃 | CN 奇异果 | EN KIWIFRUIT MELON | JP キーウィ メロン | KO 참다래 멜론 | DE KIWIS",
    "TIGER": "TW 虎 大老虎 | CN 虎 大老虎 | EN CAT LEOPARD | JP トラ | KO 호랑이 범 | DE LEOPARD",
    "BEAR": "TW 熊 熊熊 棕熊 | CN 熊 熊熊 棕熊 | EN TEDDY GRIZZLY | JP クマ | KO 곰 | DE TEDDY",
    "FOX": "TW 狐 小狐狸 | CN 狐 小狐狸 | EN VIXEN | JP キツネ | KO 여우 | DE HUND",
    "WOLF": "TW 狼 野狼 哈士奇 | CN 狼 野狼 哈士奇 | EN DOG HUSKY | JP オオカミ イヌ | KO 늑대 허스키 | DE HUND HUSKY",
    "LION": "TW 雄獅 獅王 | CN 雄狮 狮王 | EN LIONESS | JP シシ | KO 사자 | DE KÖNIG",
    "KEY": "TW 鎖匙 金鑰匙 | HK 鑰匙 | CN 金钥匙 | EN LOCK | JP カギ ロック | KO 열쇠 | DE SCHLOSS",
    "GHOST": "TW 鬼 鬼魂 小鬼 | CN 鬼 鬼魂 小鬼 | EN BOO SPIRIT | JP オバケ | KO 유령 귀신 | DE GESPENST",
    "CROWN": "TW 王冠 | CN 王冠 | EN CROWNS | JP オウカン | KO 왕관 | DE KRONEN",
    "BAT": "TW 蝙蝠俠 | CN 蝙蝠侠 | EN VAMPIRE | JP コウモリ バンパイア | KO 박쥐 뱀파이어 | DE VAMPIR",
    "OWL": "TW 鳥 夜貓子 | CN 鸟 夜猫子 | EN BIRD HOOT | JP フクロウ ミミズク | KO 부엉이 올빼미 | DE KAUZ VOGEL",
    "CLOUD": "TW 白雲 雲 多雲 | CN 白云 云 多云 | EN CLOUDY SKY | JP クモ | KO 구름 | DE HIMMEL",
    "RAIN": "TW 傘 雨傘 下雨 雨天 | CN 伞 雨伞 下雨 雨天 | EN UMBRELLA RAINY SHOWER | JP アメ カサ アンブレラ | KO 비 우산 엄브렐라 | DE SCHIRM",
    "SNOW": "TW 雪 冰晶 雪片 | CN 雪 冰晶 雪片 | EN SNOWFLAKE FLAKE ICE FROST | JP ユキ スノーフレーク | KO 눈 눈꽃 눈송이 | DE FLOCKE SCHNEEFLOCKE",
    "ICE": "TW 冰 冰粒 | HK 冰塊 | CN 冰 冰粒 | EN CUBE | JP コオリ キューブ | KO 얼음 큐브 | DE EISWÜRFEL",
    "WIND": "TW 風 北風 寒風 | CN 风 北风 寒风 | EN BREEZE AIR GUST | JP カゼ ブリーズ | KO 바람 브리즈 | DE BRISE LUFT",
    "DEW": "TW 水滴 露水 水珠 嫩芽 | CN 水滴 露水 水珠 嫩芽 | EN DROP DROPS RAIN SPROUT | JP シズク ツユ ドロップ | KO 이슬 물방울 드롭 새싹 | DE TROPFEN",
    "RAINBOW": "TW 虹 七彩 | CN 虹 七彩 | EN ARC COLOURS | JP ニジ | KO 무지개 | DE BOGEN",
    "SUNNY": "TW 陽光 晴天 | CN 阳光 晴天 | EN SUN SUNSHINE | JP タイヨウ サン サンシャイン | KO 해 태양 선 선샤인 | DE SONNIG",
    "MOON": "TW 彎月 月 新月 月牙 | CN 弯月 月 新月 月牙 | EN CRESCENT | JP ツキ ミカヅキ | KO 달 초승달 | DE MONDSICHEL",
    "STAR": "TW 星 星光 明星 | CN 星 星光 明星 | EN STARS STARRY | JP ホシ | KO 별 | DE STERNE",
    "COMET": "TW 流星 隕石 火球 | CN 流星 陨石 火球 | EN METEOR SHOOTING+STAR FIREBALL | JP メテオ ナガレボシ | KO 혜성 유성 메테오 | DE METEOR",
    "ALIEN": "TW 外星 小綠人 | CN 外星 小绿人 | EN ET MARTIAN UFO | JP ウチュウジン グレイ | KO 외계인 이티 | DE MARSMENSCH",
    "GALAXY": "TW 銀河系 星空 宇宙 | CN 银河系 星空 宇宙 | EN MILKY+WAY SPACE UNIVERSE COSMOS NEBULA | JP ギンガ ミルキーウェイ コスモ | KO 은하 은하수 우주 | DE MILCHSTRASSE WELTALL KOSMOS",
    "EARTH": "TW 世界 地球儀 | CN 世界 地球仪 | EN WORLD GLOBE PLANET | JP チキュウ ワールド グローブ | KO 지구 월드 글로브 | DE GLOBUS PLANET",
    "UFO": "TW 幽浮 飛船 | CN 幽浮 飞船 | EN SAUCER SPACESHIP ALIEN | JP ユーホー ソーサー | KO 비행접시 우주선 | DE UNTERTASSE",
    "SPARKLE": "TW 閃亮 閃光 亮晶晶 星光 | CN 闪亮 闪光 亮晶晶 星光 | EN SPARKLES GLITTER SHINE TWINKLE SHINY MAGIC | JP キラキラ グリッター シャイン | KO 반짝 반짝이 글리터 샤인 | DE FUNKELN GLANZ STERNE",
    "ROSE": "TW 紅玫瑰 玫瑰花 | CN 红玫瑰 玫瑰花 | EN FLOWER LOVE | JP バラ | KO 장미 | DE BLUME",
    "DAISY": "TW 小黃花 小花朵 雛菊 | CN 小黄花 小花朵 雏菊 | EN FLOWER BLOSSOM | JP ヒナギク マーガレット | KO 들국화 마거릿 | DE MARGERITE BLUME BLÜTE",
    "TULIP": "TW 花 花苞 | CN 花 花苞 | EN FLOWER TULIPS | JP ハナ | KO 꽃 | DE TULPEN",
    "LOTUS": "TW 荷花 睡蓮 蓮 | CN 荷花 睡莲 莲 | EN LILY WATER+LILY | JP ハス スイレン | KO 연꽃 수련 | DE SEEROSE",
    "SAKURA": "TW 櫻 桃花 梅花 | CN 樱 桃花 梅花 | EN BLOSSOM CHERRY FLOWER | JP サクラバナ チェリー | KO 벚꽃 체리 | DE BLÜTE KIRSCHE",
    "BOLT": "TW 雷電 雷 電 | CN 雷电 雷 电 | EN FLASH LIGHTNING THUNDER ZAP | JP イナズマ カミナリ サンダー | KO 번개 썬더 | DE DONNER",
    "ROCK": "TW 石頭 石 大石 | CN 石头 石 大石 | EN STONE BOULDER PEBBLE | JP イシ イワ ストーン | KO 돌 바위 스톤 | DE FELS",
    "EAGLE": "TW 鷹 雄鷹 獵鷹 禿鷹 | CN 鹰 雄鹰 猎鹰 秃鹰 | EN HAWK FALCON BIRD | JP ワシ タカ ホーク | KO 독수리 매 호크 | DE FALKE VOGEL",
    "STORM": "TW 旋風 颱風 風暴 | CN 旋风 台风 风暴 | EN TORNADO TWISTER WHIRLWIND CYCLONE WIND | JP タツマキ トルネード | KO 토네이도 회오리 태풍 | DE STURM WIRBELSTURM",
    "ARROW": "TW 弓 箭 射箭 | CN 弓 箭 射箭 | EN BOW ARCHER ARCHERY | JP ユミヤ ユミ アーチャー | KO 활 화살 궁수 | DE BOGEN",
}.items()}

# ---- titles read from two pictures or with a mark, by key ----
TITLES = {k: parse(v) for k, v in {
    "heartbeat": "TW 心鼓 心動 | CN 心鼓 心动 | EN LOVEDRUM HEARTDRUM DRUMBEAT LOVEBEAT | JP ラブドラム ハートドラム ドキドキ | KO 러브드럼 두근두근 | DE HERZTROMMEL HERZKLOPFEN",
    "honeymoon": "TW 蜂蜜月亮 | CN 蜂蜜月亮 | EN FULL+MOON | JP ハニームーン | KO 허니무운 | DE FLITTERWOCHEN HONIGMONDE",
    "sunglasses": "TW 墨鏡 眼鏡 太陽鏡 | HK 墨鏡 眼鏡 | CN 墨镜 眼镜 太阳眼镜 | EN SHADES SPECS GLASSES | JP メガネ | KO 안경 | DE BRILLE",
    "starlight": "TW 明星 燈泡 | CN 明星 灯泡 | EN STARBULB LIGHTBULB STARLAMP | JP スターバルブ | KO 별빛 | DE STERNLAMPE LICHTSTERN",
    "moonlight": "TW 滿月 明月 | CN 满月 明月 | EN MOONLAMP MOONBULB FULL+MOON | JP ムーンバルブ | KO 달빛 | DE MONDLAMPE VOLLMOND",
    "snowball": "TW 冰球 雪足球 | CN 冰球 雪足球 | EN ICEBALL SNOWSOCCER | JP ユキダマ | KO 눈덩이 눈싸움 | DE EISBALL",
    "raindrop": "TW 雨水 雨點 水滴 | CN 雨水 雨点 水滴 | EN RAINFALL RAINWATER RAINCLOUD | JP アマツブ | KO 빗방울 | DE REGENWASSER REGENWOLKE",
    "seahorse": "TW 浪馬 水馬 | CN 浪马 水马 | EN WAVEHORSE SEAPONY WATERHORSE | JP タツノオトシゴ | KO 해마 | DE WELLENPFERD SEEPFERDCHEN",
    "firefly": "TW 火蟲 火蒼蠅 | CN 火虫 火苍蝇 | EN FIREBUG FLAMEFLY | JP ホタル | KO 반딧불 반딧불이 | DE FEUERFLIEGE LEUCHTKÄFER",
    "starfish": "TW 星星魚 | CN 星星鱼 | EN STARRYFISH | JP ヒトデ | KO 불가사리 | DE STERNFISCH",
    "moonrabbit": "TW 玉兔 月亮兔 | CN 玉兔 月亮兔 | EN MOON+BUNNY MOONBUNNY | JP ツキウサギ ムーン・バニー | KO 달토끼 옥토끼 | DE MONDKANINCHEN",
    "paperplane": "TW 紙飛機 | CN 纸飞机 | EN PAPER+JET AIRPLANE | JP カミヒコウキ | KO 종이비행기 | DE PAPIERFLUGZEUG",
    "goldfish": "TW 金牌魚 獎牌魚 | CN 金牌鱼 奖牌鱼 | EN MEDALFISH WINNERFISH | JP キンギョ メダルフィッシュ | KO 금붕어 메달피쉬 | DE MEDAILLENFISCH",
    "hotdog": "TW 熱狗狗 溫狗 發燒狗 | CN 热狗狗 发烧狗 | EN SICK+DOG FEVER+DOG | JP ホットワンコ | KO 핫독 열나는개 | DE FIEBERHUND",
    "catwalk": "TW 貓散步 貓走路 | CN 猫散步 猫走路 | EN CAT+WALKER CATSTEP | JP キャットステップ | KO 고양이걸음 | DE LAUFSTEG KATZENGANG",
    "daydream": "TW 白日夢 晴天夢 | CN 晴天梦 | EN SUNDREAM DAYTHINK | JP サンドリーム | KO 백일몽 | DE SONNENTRAUM",
    "moonstone": "TW 月石 月亮石 | CN 月石 月亮石 | EN MOONROCK | JP ムーンロック | KO 문록 | DE MONDFELS",
    "fireball": "TW 火焰球 | CN 火焰球 | EN FIRESHOT FLAMEBALL | JP ファイヤーボール | KO 불덩이 | DE FEUERKUGEL",
    "raincoat": "TW 雨外套 | CN 雨外套 | EN RAINJACKET | JP カッパ | KO 우비 | DE REGENJACKE",
    "bookworm": "TW 書蟲 | CN 书虫 | EN BOOKBUG READER | JP ホンノムシ | KO 책벌레 | DE LESERATTE",
    "football": "TW 腳球 踢球 | CN 脚球 踢球 | EN SOCCER FOOTBALLS KICKBALL | JP サッカー | KO 축구 사커 | DE FUSSBALLSPIEL KICKEN",
    "bang": "TW 爆炸 碰 | CN 爆炸 碰 | EN BOOM！ CRASH！ BANG！ POW！ | JP バン！ ボン！ ドーン！ | KO 쾅！ 펑！ 빵！ | DE PENG！ BUMM！ KNALL！",
    "lalala": "TW 音樂 唱歌 | CN 音乐 唱歌 | EN MUSIC SING | JP ミュージック | KO 음악 | DE MUSIK",
    "goodbye": "TW 掰掰 拜拜 | CN 拜拜 | EN HELLO BYE+BYE HI | JP バイバイ ハロー グッバイ | KO 안녕 바이바이 | DE HALLO WINKEN",
    "hello": "TW 哈囉 你好 | CN 你好 | EN CALL RING HI | JP モシモシ | KO 여보세요 | DE ANRUF",
    "woof": "TW 汪汪 | CN 汪汪 | EN BARK ARF | JP ワンワン | KO 멍멍 | DE BELLEN",
    "yes_no": "TW 對，錯 對，不對 | CN 对，错 | EN RIGHT，WRONG OK，NO | JP マル，バツ | KO 오，엑스 | DE RICHTIG，FALSCH",
    "star_moon": "TW 星星＆月亮 星星和月亮 星、月 | CN 星星＆月亮 星星和月亮 星、月 | EN STAR＆MOONS | JP ホシ＆ツキ | KO 별＆달 | DE STERN＆MONDE",
    "day_night": "TW 太陽／月亮 日／夜 | CN 太阳／月亮 日／夜 | EN SUN／MOON | JP サン／ムーン | KO 해／달 | DE SONNE／MOND",
    "at_home": "TW @房子 | CN @房子 | EN @HOUSE | JP @ハウス | KO @집 | DE @HAUS",
    "sleepy": "TW 想睡… 好累… 哈欠… | CN 想睡… 好累… 哈欠… | EN TIRED… YAWN… DROWSY… | JP ネムイ… アクビ… | KO 졸려… 하품… | DE GÄHN… SCHLAPP…",
    "noon": "TW 00：00 | CN 00：00 | EN 00：00 | JP 00：00 | KO 00：00 | DE 00：00",
    "i_love_pizza": "TW 愛♥披薩 | HK 我♥披薩 | CN 爱♥披萨 | EN I♥PIE | JP ラブ♥ピザ | KO 러브♥피자 | DE LIEBE♥PIZZA",
    "lucky_star": "TW 幸運星 | CN 幸运星 | EN CLOVER★STAR | JP クローバー★スター | KO 클로버★스타 | DE KLEESTERN",
    "dr_snowman": "TW 雪人 雪人大夫 | CN 雪人 雪人大夫 | EN SNOWMAN DOC+SNOWMAN | JP スノーマン ドクター・ユキダルマ | KO 눈사람 닥터+눈사람 | DE SCHNEEMANN DR．SCHNEEMANN ARZT+SCHNEEMANN",
    "after_rain": "TW 雨後晴天 雨後天晴 | CN 雨后晴天 雨后天晴 | EN RAIN＆SUN | JP アメノチハレ | KO 비 온 뒤 해 | DE REGEN＆SONNE",
}.items()}


def for_lang(table, lang):
    """A table's rivals in `lang` (HK falls back to TW)."""
    return table.get(lang) or (table.get("TW", []) if lang == "HK" else [])

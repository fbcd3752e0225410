//! The container and value conversions through `#[serde_as]`, as a user
//! writes them: the JSON each gives, the value read back, and the errors of
//! input that does not fit.

use std::collections::{BTreeMap, BTreeSet, HashMap, HashSet, VecDeque};

use serde::de::value::{Error as ValueError, SeqAccessDeserializer};
use serde::de::{DeserializeSeed, SeqAccess};
use serde::{Deserialize, Serialize};
use serde_json::{json, Value};
use tarvex::{serde_as, As, DeserializeAs, DisplayFromStr, NoneAsEmptyString, Same};

#[serde_as]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Containers {
    #[serde_as(as = "Vec<DisplayFromStr>")]
    vec: Vec<u8>,
    #[serde_as(as = "VecDeque<DisplayFromStr>")]
    deque: VecDeque<u8>,
    #[serde_as(as = "Box<DisplayFromStr>")]
    boxed: Box<u8>,
    #[serde_as(as = "Option<DisplayFromStr>")]
    some: Option<u8>,
    #[serde_as(as = "Option<DisplayFromStr>")]
    none: Option<u8>,
    #[serde_as(as = "BTreeSet<DisplayFromStr>")]
    tree_set: BTreeSet<u8>,
    #[serde_as(as = "HashSet<DisplayFromStr>")]
    hash_set: HashSet<u8>,
    #[serde_as(as = "BTreeMap<DisplayFromStr, DisplayFromStr>")]
    tree_map: BTreeMap<u8, bool>,
    #[serde_as(as = "HashMap<_, DisplayFromStr>")]
    hash_map: HashMap<String, u8>,
    #[serde_as(as = "[DisplayFromStr; 2]")]
    array: [u8; 2],
    #[serde_as(as = "(DisplayFromStr, _, DisplayFromStr, _, DisplayFromStr)")]
    five: (u8, u8, u8, u8, u8),
    #[serde_as(as = "(_, _, _, _, _, DisplayFromStr)")]
    six: (u8, u8, u8, u8, u8, u8),
    #[serde_as(as = "Vec<Option<Box<[DisplayFromStr; 1]>>>")]
    nested: Vec<Option<Box<[u8; 1]>>>,
}

#[test]
fn every_container_converts_element_by_element() {
    let value = Containers {
        vec: vec![1, 2],
        deque: VecDeque::from(vec![3]),
        boxed: Box::new(4),
        some: Some(5),
        none: None,
        tree_set: BTreeSet::from([7, 6]),
        hash_set: HashSet::from([8]),
        tree_map: BTreeMap::from([(9, true)]),
        hash_map: HashMap::from([("k".to_string(), 10)]),
        array: [11, 12],
        five: (1, 2, 3, 4, 5),
        six: (1, 2, 3, 4, 5, 6),
        nested: vec![Some(Box::new([13])), None],
    };
    let json = serde_json::to_value(&value).unwrap();
    assert_eq!(
        json,
        json!({
            "vec": ["1", "2"],
            "deque": ["3"],
            "boxed": "4",
            "some": "5",
            "none": null,
            "tree_set": ["6", "7"],
            "hash_set": ["8"],
            "tree_map": {"9": "true"},
            "hash_map": {"k": "10"},
            "array": ["11", "12"],
            "five": ["1", 2, "3", 4, "5"],
            "six": [1, 2, 3, 4, 5, "6"],
            "nested": [["13"], null],
        })
    );
    assert_eq!(serde_json::from_value::<Containers>(json).unwrap(), value);
}

#[test]
fn sets_and_maps_keep_their_own_rules() {
    #[serde_as]
    #[derive(Deserialize, Debug)]
    struct Sets {
        #[serde_as(as = "BTreeSet<DisplayFromStr>")]
        tree: BTreeSet<u8>,
        #[serde_as(as = "HashSet<DisplayFromStr>")]
        hash: HashSet<u8>,
        #[serde_as(as = "BTreeMap<DisplayFromStr, _>")]
        map: BTreeMap<u8, u8>,
    }
    // Duplicates collapse as in the set or map itself; a later key wins.
    let sets: Sets = serde_json::from_str(
        r#"{"tree": ["2", "1", "2"], "hash": ["3", "3"], "map": {"1": 1, "01": 2}}"#,
    )
    .unwrap();
    assert_eq!(sets.tree, BTreeSet::from([1, 2]));
    assert_eq!(sets.hash, HashSet::from([3]));
    assert_eq!(sets.map, BTreeMap::from([(1, 2)]));
}

#[test]
fn input_that_does_not_fit_is_an_error() {
    fn error<'de, C: DeserializeAs<'de, T>, T>(input: &'de str) -> String {
        let mut de = serde_json::Deserializer::from_str(input);
        match As::<C>::deserialize::<_, T>(&mut de) {
            Ok(_) => format!("accepted {}", input),
            Err(e) => e.to_string(),
        }
    }
    let cases: [(&str, String, &str); 8] = [
        (
            "array too short",
            error::<[DisplayFromStr; 3], [u8; 3]>(r#"["1","2"]"#),
            "invalid length 2, expected an array of length 3",
        ),
        (
            "array too long",
            error::<[DisplayFromStr; 1], [u8; 1]>(r#"["1","2"]"#),
            "trailing characters",
        ),
        (
            "tuple too short",
            error::<(Same, DisplayFromStr), (u8, u8)>("[1]"),
            "invalid length 1",
        ),
        (
            "no sequence",
            error::<Vec<DisplayFromStr>, Vec<u8>>(r#"{"a":1}"#),
            "expected a sequence",
        ),
        (
            "no map",
            error::<BTreeMap<Same, Same>, BTreeMap<u8, u8>>("[]"),
            "expected a map",
        ),
        (
            "element not a string",
            error::<Vec<DisplayFromStr>, Vec<u8>>("[1]"),
            "expected a string",
        ),
        (
            "parse failure",
            error::<Box<DisplayFromStr>, Box<u8>>(r#""300""#),
            "number too large to fit in target type",
        ),
        (
            "NoneAsEmptyString, a string that does not parse",
            error::<NoneAsEmptyString, Option<u8>>(r#""x""#),
            "invalid digit found in string",
        ),
    ];
    for (what, got, expected) in cases {
        assert!(
            got.contains(expected),
            "{}: got {:?}, expected {:?}",
            what,
            got,
            expected
        );
    }
}

/// A sequence of one element that claims to hold `usize::MAX` of them.
struct Boastful(Option<&'static str>);

impl<'de> SeqAccess<'de> for Boastful {
    type Error = ValueError;

    fn next_element_seed<T: DeserializeSeed<'de>>(
        &mut self,
        seed: T,
    ) -> Result<Option<T::Value>, ValueError> {
        match self.0.take() {
            Some(text) => seed
                .deserialize(serde::de::value::BorrowedStrDeserializer::new(text))
                .map(Some),
            None => Ok(None),
        }
    }

    fn size_hint(&self) -> Option<usize> {
        Some(usize::MAX)
    }
}

#[test]
fn a_size_hint_is_not_trusted() {
    fn read<'de, C: DeserializeAs<'de, T>, T>() -> T {
        As::<C>::deserialize(SeqAccessDeserializer::new(Boastful(Some("7")))).unwrap()
    }
    assert_eq!(read::<Vec<DisplayFromStr>, Vec<u64>>(), vec![7]);
    assert_eq!(
        read::<VecDeque<DisplayFromStr>, VecDeque<u64>>(),
        VecDeque::from([7])
    );
    assert_eq!(
        read::<HashSet<DisplayFromStr>, HashSet<u64>>(),
        HashSet::from([7])
    );
}

#[test]
fn same_is_the_types_own_form() {
    #[serde_as]
    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    struct Plain {
        #[serde_as(as = "_")]
        a: Vec<(u8, String)>,
        #[serde_as(as = "Vec<(_, _)>")]
        b: Vec<(u8, String)>,
    }
    #[derive(Serialize)]
    struct Reference {
        a: Vec<(u8, String)>,
        b: Vec<(u8, String)>,
    }
    let pairs = vec![(1, "x".to_string())];
    let value = Plain {
        a: pairs.clone(),
        b: pairs.clone(),
    };
    let json: Value = serde_json::to_value(&value).unwrap();
    assert_eq!(
        json,
        serde_json::to_value(Reference {
            a: pairs.clone(),
            b: pairs
        })
        .unwrap()
    );
    assert_eq!(serde_json::from_value::<Plain>(json).unwrap(), value);
}

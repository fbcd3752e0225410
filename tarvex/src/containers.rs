//! Conversions of the standard containers: a container of conversions
//! converts a container of values element by element, so
//! `Vec<DisplayFromStr>` converts a `Vec<u32>` and `BTreeMap<_, Vec<_>>` a
//! `BTreeMap<String, Vec<u8>>`. Each is written in serde's own form for that
//! container: sequences for `Vec`, `VecDeque` and the sets, tuples for arrays
//! and tuples, maps for the maps.

use std::collections::{BTreeMap, BTreeSet, HashMap, HashSet, VecDeque};
use std::fmt;
use std::hash::{BuildHasher, Hash};
use std::marker::PhantomData;

use serde::de::{self, Deserialize, Deserializer, MapAccess, SeqAccess, Visitor};
use serde::ser::{SerializeMap, SerializeSeq, SerializeTuple, Serializer};

use crate::adapters::{DeserializeAs, DeserializeWith, SerializeAs, SerializeWith};

/// The most elements a size hint from the input reserves room for: a hint is
/// the input's claim, and a hostile one must not allocate gigabytes before a
/// single element was read.
const MAX_PREALLOCATED: usize = 4096;

fn cautious(hint: Option<usize>) -> usize {
    hint.unwrap_or(0).min(MAX_PREALLOCATED)
}

/// Writes the elements of `items` as a sequence, each through `C`.
fn serialize_seq<'a, S, T, C, I>(items: I, len: usize, serializer: S) -> Result<S::Ok, S::Error>
where
    S: Serializer,
    T: 'a + ?Sized,
    C: SerializeAs<T> + ?Sized,
    I: Iterator<Item = &'a T>,
{
    let mut seq = serializer.serialize_seq(Some(len))?;
    for item in items {
        seq.serialize_element(&SerializeWith::<T, C>::new(item))?;
    }
    seq.end()
}

/// Reads a sequence into the collection `M`, each element through `C`.
struct SeqVisitor<M, T, C> {
    marker: PhantomData<(T, C)>,
    make: fn(usize) -> M,
    insert: fn(&mut M, T),
}

impl<'de, M, T, C: DeserializeAs<'de, T>> Visitor<'de> for SeqVisitor<M, T, C> {
    type Value = M;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("a sequence")
    }

    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<M, A::Error> {
        let mut items = (self.make)(cautious(seq.size_hint()));
        while let Some(item) = seq.next_element::<DeserializeWith<T, C>>()? {
            (self.insert)(&mut items, item.value);
        }
        Ok(items)
    }
}

fn deserialize_seq<'de, D, M, T, C>(
    deserializer: D,
    make: fn(usize) -> M,
    insert: fn(&mut M, T),
) -> Result<M, D::Error>
where
    D: Deserializer<'de>,
    C: DeserializeAs<'de, T>,
{
    deserializer.deserialize_seq(SeqVisitor::<M, T, C> {
        marker: PhantomData,
        make,
        insert,
    })
}

impl<T, C: SerializeAs<T>> SerializeAs<Vec<T>> for Vec<C> {
    fn serialize_as<S: Serializer>(source: &Vec<T>, serializer: S) -> Result<S::Ok, S::Error> {
        serialize_seq::<S, T, C, _>(source.iter(), source.len(), serializer)
    }
}

impl<'de, T, C: DeserializeAs<'de, T>> DeserializeAs<'de, Vec<T>> for Vec<C> {
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<Vec<T>, D::Error> {
        deserialize_seq::<D, _, T, C>(deserializer, Vec::with_capacity, Vec::push)
    }
}

impl<T, C: SerializeAs<T>> SerializeAs<VecDeque<T>> for VecDeque<C> {
    fn serialize_as<S: Serializer>(source: &VecDeque<T>, serializer: S) -> Result<S::Ok, S::Error> {
        serialize_seq::<S, T, C, _>(source.iter(), source.len(), serializer)
    }
}

impl<'de, T, C: DeserializeAs<'de, T>> DeserializeAs<'de, VecDeque<T>> for VecDeque<C> {
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<VecDeque<T>, D::Error> {
        deserialize_seq::<D, _, T, C>(deserializer, VecDeque::with_capacity, VecDeque::push_back)
    }
}

impl<T: Ord, C: SerializeAs<T>> SerializeAs<BTreeSet<T>> for BTreeSet<C> {
    fn serialize_as<S: Serializer>(source: &BTreeSet<T>, serializer: S) -> Result<S::Ok, S::Error> {
        serialize_seq::<S, T, C, _>(source.iter(), source.len(), serializer)
    }
}

impl<'de, T: Ord, C: DeserializeAs<'de, T>> DeserializeAs<'de, BTreeSet<T>> for BTreeSet<C> {
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<BTreeSet<T>, D::Error> {
        deserialize_seq::<D, _, T, C>(
            deserializer,
            |_| BTreeSet::new(),
            |set, item| {
                set.insert(item);
            },
        )
    }
}

impl<T, H, C: SerializeAs<T>> SerializeAs<HashSet<T, H>> for HashSet<C, H> {
    fn serialize_as<S: Serializer>(
        source: &HashSet<T, H>,
        serializer: S,
    ) -> Result<S::Ok, S::Error> {
        serialize_seq::<S, T, C, _>(source.iter(), source.len(), serializer)
    }
}

impl<'de, T, H, C> DeserializeAs<'de, HashSet<T, H>> for HashSet<C, H>
where
    T: Eq + Hash,
    H: BuildHasher + Default,
    C: DeserializeAs<'de, T>,
{
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<HashSet<T, H>, D::Error> {
        deserialize_seq::<D, _, T, C>(
            deserializer,
            |n| HashSet::with_capacity_and_hasher(n, H::default()),
            |set, item| {
                set.insert(item);
            },
        )
    }
}

/// `Box<C>` converts a `Box<T>` by converting the `T` inside.
impl<T: ?Sized, C: SerializeAs<T>> SerializeAs<Box<T>> for Box<C> {
    fn serialize_as<S: Serializer>(source: &Box<T>, serializer: S) -> Result<S::Ok, S::Error> {
        C::serialize_as(source, serializer)
    }
}

impl<'de, T, C: DeserializeAs<'de, T>> DeserializeAs<'de, Box<T>> for Box<C> {
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<Box<T>, D::Error> {
        C::deserialize_as(deserializer).map(Box::new)
    }
}

/// `Option<C>` converts the value inside a `Some`; `None` stays serde's
/// `None` (`null` in JSON).
impl<T, C: SerializeAs<T>> SerializeAs<Option<T>> for Option<C> {
    fn serialize_as<S: Serializer>(source: &Option<T>, serializer: S) -> Result<S::Ok, S::Error> {
        match source {
            Some(value) => serializer.serialize_some(&SerializeWith::<T, C>::new(value)),
            None => serializer.serialize_none(),
        }
    }
}

impl<'de, T, C: DeserializeAs<'de, T>> DeserializeAs<'de, Option<T>> for Option<C> {
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<Option<T>, D::Error> {
        let value = Option::<DeserializeWith<T, C>>::deserialize(deserializer)?;
        Ok(value.map(|v| v.value))
    }
}

// Tuples of one to six elements, each element through its own conversion.

macro_rules! tuple_conversions {
    ($len:literal => $(($t:ident, $c:ident, $i:tt)),+) => {
        impl<$($t, $c: SerializeAs<$t>),+> SerializeAs<($($t,)+)> for ($($c,)+) {
            fn serialize_as<S: Serializer>(
                source: &($($t,)+),
                serializer: S,
            ) -> Result<S::Ok, S::Error> {
                let mut tuple = serializer.serialize_tuple($len)?;
                $(tuple.serialize_element(&SerializeWith::<$t, $c>::new(&source.$i))?;)+
                tuple.end()
            }
        }

        impl<'de, $($t, $c: DeserializeAs<'de, $t>),+> DeserializeAs<'de, ($($t,)+)>
            for ($($c,)+)
        {
            fn deserialize_as<D: Deserializer<'de>>(
                deserializer: D,
            ) -> Result<($($t,)+), D::Error> {
                let items = <($(DeserializeWith<$t, $c>,)+)>::deserialize(deserializer)?;
                Ok(($(items.$i.value,)+))
            }
        }
    };
}

tuple_conversions!(1 => (T0, C0, 0));
tuple_conversions!(2 => (T0, C0, 0), (T1, C1, 1));
tuple_conversions!(3 => (T0, C0, 0), (T1, C1, 1), (T2, C2, 2));
tuple_conversions!(4 => (T0, C0, 0), (T1, C1, 1), (T2, C2, 2), (T3, C3, 3));
tuple_conversions!(5 => (T0, C0, 0), (T1, C1, 1), (T2, C2, 2), (T3, C3, 3), (T4, C4, 4));
tuple_conversions!(
    6 => (T0, C0, 0), (T1, C1, 1), (T2, C2, 2), (T3, C3, 3), (T4, C4, 4), (T5, C5, 5)
);

// Arrays: each element through the element conversion; written as a tuple
// of `N` elements, as serde writes arrays.

impl<T, C: SerializeAs<T>, const N: usize> SerializeAs<[T; N]> for [C; N] {
    fn serialize_as<S: Serializer>(source: &[T; N], serializer: S) -> Result<S::Ok, S::Error> {
        let mut tuple = serializer.serialize_tuple(N)?;
        for item in source {
            tuple.serialize_element(&SerializeWith::<T, C>::new(item))?;
        }
        tuple.end()
    }
}

/// Reads exactly `N` elements, each through the conversion `C`.
struct ArrayVisitor<T, C, const N: usize>(PhantomData<(T, C)>);

impl<'de, T, C: DeserializeAs<'de, T>, const N: usize> Visitor<'de> for ArrayVisitor<T, C, N> {
    type Value = [T; N];

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        write!(formatter, "an array of length {}", N)
    }

    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<[T; N], A::Error> {
        let mut items = Vec::with_capacity(N.min(MAX_PREALLOCATED));
        while items.len() < N {
            match seq.next_element::<DeserializeWith<T, C>>()? {
                Some(item) => items.push(item.value),
                None => return Err(de::Error::invalid_length(items.len(), &self)),
            }
        }
        // Exactly `N` were read, so the conversion cannot fail.
        items
            .try_into()
            .map_err(|_| de::Error::invalid_length(N, &self))
    }
}

impl<'de, T, C: DeserializeAs<'de, T>, const N: usize> DeserializeAs<'de, [T; N]> for [C; N] {
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<[T; N], D::Error> {
        deserializer.deserialize_tuple(N, ArrayVisitor::<T, C, N>(PhantomData))
    }
}

// Maps: keys and values through their own conversions.

/// Reads map entries, each key and value through its conversion, into `M`.
struct MapVisitor<M, K, V, KC, VC> {
    marker: PhantomData<(K, V, KC, VC)>,
    make: fn(usize) -> M,
    insert: fn(&mut M, K, V),
}

impl<'de, M, K, V, KC, VC> Visitor<'de> for MapVisitor<M, K, V, KC, VC>
where
    KC: DeserializeAs<'de, K>,
    VC: DeserializeAs<'de, V>,
{
    type Value = M;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("a map")
    }

    fn visit_map<A: MapAccess<'de>>(self, mut access: A) -> Result<M, A::Error> {
        let mut map = (self.make)(cautious(access.size_hint()));
        while let Some((key, value)) =
            access.next_entry::<DeserializeWith<K, KC>, DeserializeWith<V, VC>>()?
        {
            (self.insert)(&mut map, key.value, value.value);
        }
        Ok(map)
    }
}

fn serialize_entries<'a, S, K, V, KC, VC, I>(
    entries: I,
    len: usize,
    serializer: S,
) -> Result<S::Ok, S::Error>
where
    S: Serializer,
    K: 'a,
    V: 'a,
    KC: SerializeAs<K>,
    VC: SerializeAs<V>,
    I: Iterator<Item = (&'a K, &'a V)>,
{
    let mut map = serializer.serialize_map(Some(len))?;
    for (key, value) in entries {
        map.serialize_entry(
            &SerializeWith::<K, KC>::new(key),
            &SerializeWith::<V, VC>::new(value),
        )?;
    }
    map.end()
}

impl<K, V, KC: SerializeAs<K>, VC: SerializeAs<V>> SerializeAs<BTreeMap<K, V>>
    for BTreeMap<KC, VC>
{
    fn serialize_as<S: Serializer>(
        source: &BTreeMap<K, V>,
        serializer: S,
    ) -> Result<S::Ok, S::Error> {
        serialize_entries::<S, K, V, KC, VC, _>(source.iter(), source.len(), serializer)
    }
}

impl<'de, K: Ord, V, KC, VC> DeserializeAs<'de, BTreeMap<K, V>> for BTreeMap<KC, VC>
where
    KC: DeserializeAs<'de, K>,
    VC: DeserializeAs<'de, V>,
{
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<BTreeMap<K, V>, D::Error> {
        deserializer.deserialize_map(MapVisitor::<BTreeMap<K, V>, K, V, KC, VC> {
            marker: PhantomData,
            make: |_| BTreeMap::new(),
            insert: |map, k, v| {
                map.insert(k, v);
            },
        })
    }
}

impl<K, V, H, KC: SerializeAs<K>, VC: SerializeAs<V>> SerializeAs<HashMap<K, V, H>>
    for HashMap<KC, VC, H>
{
    fn serialize_as<S: Serializer>(
        source: &HashMap<K, V, H>,
        serializer: S,
    ) -> Result<S::Ok, S::Error> {
        serialize_entries::<S, K, V, KC, VC, _>(source.iter(), source.len(), serializer)
    }
}

impl<'de, K, V, H, KC, VC> DeserializeAs<'de, HashMap<K, V, H>> for HashMap<KC, VC, H>
where
    K: Eq + Hash,
    H: BuildHasher + Default,
    KC: DeserializeAs<'de, K>,
    VC: DeserializeAs<'de, V>,
{
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<HashMap<K, V, H>, D::Error> {
        deserializer.deserialize_map(MapVisitor::<HashMap<K, V, H>, K, V, KC, VC> {
            marker: PhantomData,
            make: |n| HashMap::with_capacity_and_hasher(n, H::default()),
            insert: |map, k, v| {
                map.insert(k, v);
            },
        })
    }
}

unit Collections;

{$mode delphi}

interface

type
  /// <summary>A list of items of one type.</summary>
  TList<T> = class
  private
    FItems: array of T;
    FCount: Integer;
  public
    type
      /// <summary>Walks a list from its first item; see <see cref="MoveNext"/>.</summary>
      TEnumerator = record
      private
        FList: TList<T>;
        FIndex: Integer;
      public
        /// <summary>Starts before the first item of <paramref name="AList"/>.</summary>
        constructor Create(AList: TList<T>);
        /// <summary>Steps to the next item; false past the last of
        /// <see cref="Count"/> items.</summary>
        function MoveNext: Boolean;
        /// <summary>The item the enumerator stands on.</summary>
        property Current: T read GetCurrent;
      end;
  public
    /// <summary>An enumerator for <c>for ... in</c>: <see cref="TList.TEnumerator"/>.</summary>
    function GetEnumerator: TEnumerator;
    /// <summary>How many items the list holds.</summary>
    property Count: Integer read FCount;
  end;

  /// <summary>A rectangle of two corners.</summary>
  TRect = record
  public
    type
      /// <summary>One corner.</summary>
      TCorner = record
        X, Y: Integer;
        /// <summary>The corner moved by <paramref name="D"/>.</summary>
        function Offset(D: Integer): TCorner;
      end;
  public
    TopLeft, BottomRight: TCorner;
    /// <summary>The width, from <see cref="TCorner.X"/>.</summary>
    function Width: Integer;
  end;

  /// <summary>A tree of nodes.</summary>
  TTree = class
  public
    type
      /// <summary>A node of the tree.</summary>
      TNode = class(TObject)
      public
        /// <summary>The node above; nil for the root.</summary>
        Parent: TNode;
        Undocumented: Integer;
        /// <summary>Its own kind of visitor, nested once more.</summary>
        type TVisitor = class
          /// <summary>Visits <see cref="Parent"/> first.</summary>
          procedure Visit(N: TNode);
        end;
      end;
  public
    /// <summary>The root; see <see cref="TTree.TNode.TVisitor.Visit"/>.</summary>
    Root: TNode;
  end;

implementation

end.

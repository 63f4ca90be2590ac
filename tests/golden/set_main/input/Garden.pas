{* The garden brings @see(Animals, animals) and @see(Plants, plants & trees) together. }
unit Garden;

interface

uses
  Animals, Plants;

var
  {* The garden's own limit. }
  limit: Integer;

type
  {* A dog that digs in the garden; its ancestors run through two units. }
  TGardenDog = class(TDog)
  public
    {* Digs under a @see(Plants.TTree, tree).
       @param Tree where to dig }
    procedure Dig(Tree: TTree);
  end;

  {* A hedge. @see(TTree.Rings, Rings) counts its age. }
  THedge = class(Plants.TTree)
  end;

implementation

end.
